#pragma once
// The KV40 logger with 16 platinum channels. Each channel has a platinum function (PT, CVD or
// ITS90) in the two-bit conversion block and six coefficients; the wiring is the logger's own
// ("Auto"), and a scan reads all channels up to the highest in one block request.

#include "CollectionMultiChannel.h"

class CollectionKV40_RTD_16CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_RTD_16CH();
};
