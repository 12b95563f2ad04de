#include "CollectionPW4A.h"

#include "ModuleRows.h"

CollectionPW4A::CollectionPW4A()
    : CollectionMultiChannel(ModuleRows::pw4a())
{
}

CollectionPW4A::CollectionPW4A(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionPW1A::CollectionPW1A()
    : CollectionPW4A(ModuleRows::pw1a())
{
}
