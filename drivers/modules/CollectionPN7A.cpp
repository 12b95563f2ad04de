#include "CollectionPN7A.h"

#include "ModuleRows.h"

CollectionPN7A::CollectionPN7A()
    : CollectionMultiChannel(ModuleRows::pn7a())
{
}
