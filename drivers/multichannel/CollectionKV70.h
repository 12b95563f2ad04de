#pragma once
// The KV70 one-channel logger, on the serial port with Modbus RTU only: one thermistor or one
// platinum resistance thermometer, chosen by the model, never asked of the instrument. Its reader
// hands replies back in lower-case hex with their CRC; its channel set-up is checked, never sent;
// its coefficients are one block at 0x0099, as long as the function needs; its settings are the
// address, the baud rate and the filter.

#include "CollectionMultiChannel.h"

class CollectionKV70 : public CollectionMultiChannel
{
    Q_OBJECT
public:
    // The one channel as the variant always has it, with the unit of the first record asked for
    // ("℃" when none is); nothing is sent.
    bool GetChannel(QList<Struct_Channel> &channels) override;

protected:
    // Only the variants are built: each is its own profile.
    explicit CollectionKV70(const MultiChannelProfile &profile);
};

// "KV70-NTC" and "KV70": a thermistor converted by "R(T)" with A, B, C and D.
class CollectionKV70_NTC : public CollectionKV70
{
    Q_OBJECT
public:
    CollectionKV70_NTC();
};

// "KV70-RTD": a platinum resistance thermometer converted by "ITS90" with R0, A, B, C, A4 and B4.
class CollectionKV70_RTD : public CollectionKV70
{
    Q_OBJECT
public:
    CollectionKV70_RTD();
};
