#include "CollectionPN3B.h"

#include "ModuleRows.h"

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(ModuleRows::pn3b())
{
}
