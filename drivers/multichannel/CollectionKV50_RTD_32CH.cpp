/*
 * Builds the driver from the KvRows::kv50Rtd32 profile alone.
 */
#include "CollectionKV50_RTD_32CH.h"

#include "KvRows.h"

CollectionKV50_RTD_32CH::CollectionKV50_RTD_32CH()
    : CollectionMultiChannel(KvRows::kv50Rtd32())
{
}
