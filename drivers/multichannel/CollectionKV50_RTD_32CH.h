#pragma once
// The KV50 logger with 32 platinum channels: the 16-channel platinum logger's set-up and bulk read
// over 32 channels, its resistances and coefficients further up, four-wire only. It reads its
// channel set-up back from the registers its SetChannel writes, as the 16-channel logger does.

#include "CollectionMultiChannel.h"

class CollectionKV50_RTD_32CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV50_RTD_32CH();
};
