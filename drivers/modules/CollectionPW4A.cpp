/*
 * Drives the PW4A and PW1A from their ModuleRows profiles, each logging under the modules'
 * category.
 */
#include "CollectionPW4A.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPW4A::CollectionPW4A()
    : CollectionMultiChannel(ModuleRows::pw4a())
{
    logUnder(modulesLog);
}

CollectionPW4A::CollectionPW4A(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
    logUnder(modulesLog);
}

// Logging is set up by the protected constructor that takes this row.
CollectionPW1A::CollectionPW1A()
    : CollectionPW4A(ModuleRows::pw1a())
{
}
