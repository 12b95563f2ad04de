#pragma once
// The KV40 logger with 32 thermistor channels, all converted by "R(T)" with four coefficients
// each, wired in two- or four-wire technique (a wiring bitmap at 0x000B). A scan reads the
// temperatures in one bulk request of 12-byte channel records and the resistances as floats;
// the model text carries "A" as its sixth character.

#include "CollectionMultiChannel.h"

class CollectionKV40_NTC_32CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_NTC_32CH();

    bool GetChannel(QList<Struct_Channel> &channels) override;
    // The lists checked, the wiring bitmap written, then the on/off bitmap.
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    // The wiring of channels 1 to 32: "四线制" where the bit is set, else "二线制".
    bool getWireMask(QStringList &wires);
    // The bits of the channels listed in "四线制" set, all others clear.
    bool setWireMask(QList<Struct_Channel> channels);
};
