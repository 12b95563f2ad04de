#pragma once
// The PW4A thermistor transmitter with four channels and the one-channel PW1A with the same
// registers. Each channel has its own conversion method (a byte a channel), wiring (two bits a
// channel) and on/off flag; the filter setting sits at register 0x000B.

#include "CollectionMultiChannel.h"

class CollectionPW4A : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPW4A();

protected:
    explicit CollectionPW4A(const MultiChannelProfile &profile);
};

class CollectionPW1A : public CollectionPW4A
{
public:
    CollectionPW1A();
};
