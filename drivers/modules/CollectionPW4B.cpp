#include "CollectionPW4B.h"

#include "ModuleRows.h"

CollectionPW4B::CollectionPW4B()
    : CollectionMultiChannel(ModuleRows::pw4b())
{
}

CollectionPW4B::CollectionPW4B(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionPW1B::CollectionPW1B()
    : CollectionPW4B(ModuleRows::pw1b())
{
}
