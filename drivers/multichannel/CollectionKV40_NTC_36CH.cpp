/*
 * Builds the driver from the KvRows::kv40Ntc36 profile alone.
 */
#include "CollectionKV40_NTC_36CH.h"

#include "KvRows.h"

CollectionKV40_NTC_36CH::CollectionKV40_NTC_36CH()
    : CollectionMultiChannel(KvRows::kv40Ntc36())
{
}
