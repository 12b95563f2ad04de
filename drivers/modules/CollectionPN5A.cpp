/*
 * Drives the PN5A from its ModuleRows profile and logs under the modules' category.
 */
#include "CollectionPN5A.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPN5A::CollectionPN5A()
    : CollectionMultiChannel(ModuleRows::pn5a())
{
    logUnder(modulesLog);
}
