/*
 * Builds the driver from the KvRows::kv50Ntc32 profile alone.
 */
#include "CollectionKV50_NTC_32CH.h"

#include "KvRows.h"

CollectionKV50_NTC_32CH::CollectionKV50_NTC_32CH()
    : CollectionMultiChannel(KvRows::kv50Ntc32())
{
}
