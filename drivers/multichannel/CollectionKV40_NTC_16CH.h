#pragma once
// The KV40 logger with 16 thermistor channels: the PN3A module's one conversion method for all
// channels, its coefficients and scan, over 16 channels that are switched on and off.

#include "CollectionMultiChannel.h"

class CollectionKV40_NTC_16CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_NTC_16CH();

    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override
    {
        return setUpChannels(channels, error, {oneFunction(), methodStep(), stateStep()});
    }
};
