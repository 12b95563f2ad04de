#include "CollectionPN5B.h"

#include "ModuleRows.h"

CollectionPN5B::CollectionPN5B()
    : CollectionMultiChannel(ModuleRows::pn5b())
{
}
