#pragma once
// The PN5C mixed thermometer module: channel 1 a platinum channel as the PN5B's, channels 2 to 8
// thermistor channels as the PN5A's; the channel number alone decides the type, the functions,
// the conversion codes and the coefficients. It takes the measuring speed only written twice.

#include "CollectionMultiChannel.h"

class CollectionPN5C : public CollectionMultiChannel
{
public:
    CollectionPN5C();
};
