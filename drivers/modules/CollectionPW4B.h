#pragma once
// The PW4B platinum-resistance transmitter with four channels and the one-channel PW1B: the
// registers of the thermistor transmitters, with the platinum functions in the conversion block,
// six coefficients a channel, and the measuring range and excitation its wiring code names.

#include "CollectionMultiChannel.h"

class CollectionPW4B : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPW4B();

protected:
    explicit CollectionPW4B(const MultiChannelProfile &profile);
};

class CollectionPW1B : public CollectionPW4B
{
public:
    CollectionPW1B();
};
