/*
 * Drives the PN7A from its ModuleRows profile and logs under the modules' category.
 */
#include "CollectionPN7A.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPN7A::CollectionPN7A()
    : CollectionMultiChannel(ModuleRows::pn7a())
{
    logUnder(modulesLog);
}
