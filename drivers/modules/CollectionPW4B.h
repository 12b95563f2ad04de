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

    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

protected:
    explicit CollectionPW4B(const MultiChannelProfile &profile);
};

class CollectionPW1B : public CollectionPW4B
{
public:
    CollectionPW1B();
};
