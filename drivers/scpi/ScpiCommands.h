#pragma once
// The channel set-up commands of the second-generation VQ20, split from the layer every SCPI
// logger stands on: the VQ80 writes its channel set-up channel by channel with commands of the
// same names, and the VQ70 has its own per-channel type and gain commands, so each family inherits
// only the sets it uses as they stand.

#include "ScpiCollection.h"

// Rate, channel states and wirings written for a list of channels: the second-generation VQ20 and
// the VQ70.
class ScpiChannelCommands : public ScpiCollection
{
    Q_OBJECT
public:
    bool setRate(QString rate);
    // Opens the listed channels, then gives the logger the channel-state pause.
    bool setChannelState(QList<Struct_Channel> channels);
    bool setWire(QList<Struct_Channel> channels);

protected:
    using ScpiCollection::ScpiCollection;
};

// The conversion types and output units of all channels and the gain and offset of one: the
// second-generation VQ20 only.
class ScpiTypeCommands : public ScpiChannelCommands
{
    Q_OBJECT
public:
    bool getNTCType(QStringList &ranges);
    bool getNTCUnit(QList<bool> &converted);
    bool getRTDType(QStringList &ranges);
    bool getRTDUnit(QList<bool> &converted);
    bool getTCType(QStringList &ranges);
    bool getTCUnit(QList<bool> &converted);

    // The gain, the gain pause, then the offset; the offset only after the gain was taken.
    bool setGainOffset(unsigned channel, float gain, float offset);
    bool setNTCType(QList<Struct_Channel> channels);
    bool setNTCUnit(QList<Struct_Channel> channels);
    bool setRTDType(QList<Struct_Channel> channels);
    bool setRTDUnit(QList<Struct_Channel> channels);
    bool setTCType(QList<Struct_Channel> channels);
    bool setTCUnit(QList<Struct_Channel> channels);

protected:
    using ScpiChannelCommands::ScpiChannelCommands;
};
