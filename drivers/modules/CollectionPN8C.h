#pragma once
// The PN8 thermometer modules: thermistor channels, each with a conversion method of its own
// (two-bit codes in the block at 0x000B: "Other", "T(R)", "R(T)"), an on/off state and four double
// coefficients, and an acquisition rate of 1 to 10 at 0x0009 that sets the shortest sampling
// interval. The PN8C has eight channels, the PN8A two and the PN8B four; nothing else differs.

#include "CollectionMultiChannel.h"

class CollectionPN8C : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPN8C();

    // Keeps the channel list, then writes the acquisition rate; the units are taken only once the
    // rate is.
    bool SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels) override;

    // The rate number (decimal text, 0 when it is none) into the high byte of register 0x0009.
    bool setRate(QString rate);

protected:
    explicit CollectionPN8C(const MultiChannelProfile &profile);
};

class CollectionPN8A : public CollectionPN8C
{
    Q_OBJECT
public:
    CollectionPN8A();
};

class CollectionPN8B : public CollectionPN8C
{
    Q_OBJECT
public:
    CollectionPN8B();
};
