/*
 * Drives the PW4B and PW1B from their ModuleRows profiles, each logging under the modules'
 * category.
 */
#include "CollectionPW4B.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPW4B::CollectionPW4B()
    : CollectionMultiChannel(ModuleRows::pw4b())
{
    logUnder(modulesLog);
}

CollectionPW4B::CollectionPW4B(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
    logUnder(modulesLog);
}

// Logging is set up by the protected constructor that takes this row.
CollectionPW1B::CollectionPW1B()
    : CollectionPW4B(ModuleRows::pw1b())
{
}
