/*
 * Drives the PN3B from its ModuleRows profile and logs under the modules' category.
 */
#include "CollectionPN3B.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(ModuleRows::pn3b())
{
    logUnder(modulesLog);
}
