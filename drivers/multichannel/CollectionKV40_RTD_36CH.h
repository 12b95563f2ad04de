#pragma once
// The KV40 logger with 36 platinum channels. Each channel has a platinum function (PT, CVD or
// ITS90) and a wiring, both two-bit code blocks, and six coefficients; the scan rate is written
// with the scan set-up, and a scan reads all channels up to the highest in one block request.

#include "CollectionMultiChannel.h"

class CollectionKV40_RTD_36CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_RTD_36CH();
};
