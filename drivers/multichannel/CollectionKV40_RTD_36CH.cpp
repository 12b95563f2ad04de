/*
 * Builds the driver from the KvRows::kv40Rtd36 profile alone.
 */
#include "CollectionKV40_RTD_36CH.h"

#include "KvRows.h"

CollectionKV40_RTD_36CH::CollectionKV40_RTD_36CH()
    : CollectionMultiChannel(KvRows::kv40Rtd36())
{
}
