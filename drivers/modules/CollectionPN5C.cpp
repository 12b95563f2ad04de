/*
 * Drives the PN5C from its ModuleRows profile and logs under the modules' category.
 */
#include "CollectionPN5C.h"

#include "ModulesLog.h"
#include "ModuleRows.h"

CollectionPN5C::CollectionPN5C()
    : CollectionMultiChannel(ModuleRows::pn5c())
{
    logUnder(modulesLog);
}
