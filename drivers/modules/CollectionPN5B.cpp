/*
 * Drives the PN5B from its ModuleRows profile and logs under the modules' category.
 */
#include "CollectionPN5B.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPN5B::CollectionPN5B()
    : CollectionMultiChannel(ModuleRows::pn5b())
{
    logUnder(modulesLog);
}
