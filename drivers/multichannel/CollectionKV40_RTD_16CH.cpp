/*
 * Builds the driver from the KvRows::kv40Rtd16 profile alone.
 */
#include "CollectionKV40_RTD_16CH.h"

#include "KvRows.h"

CollectionKV40_RTD_16CH::CollectionKV40_RTD_16CH()
    : CollectionMultiChannel(KvRows::kv40Rtd16())
{
}
