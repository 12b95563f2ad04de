#pragma once
// The KV40 logger with 12 thermistor channels (1 to 12) and 4 relative-humidity channels (13 to
// 16). The instrument converts itself: each thermistor channel has a conversion function (R(T),
// T(R) or Other, two-bit codes at 0x000B) and a block of four coefficients; a scan reads the
// temperature block (humidity included) and, where a channel asks for ohms, the resistance block.

#include "CollectionMultiChannel.h"

class CollectionKV40_12NTC_4RH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_12NTC_4RH();

    // The set-up as the family's coded loggers read it, the humidity channels always on.
    bool GetChannel(QList<Struct_Channel> &channels) override;

    // The functions of channels 1 to 16 as the conversion block holds them ("Auto" for humidity).
    bool getConversionList(QStringList &functions);
};
