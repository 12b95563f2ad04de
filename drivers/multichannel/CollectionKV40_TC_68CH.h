#pragma once
// The KV40 logger with 68 thermocouple channels. One thermocouple type holds for all channels
// (its code written by function 06); each enabled channel reports its temperature or its
// thermoelectric voltage in mV, both blocks of floats read in bulk. The logger speaks RTU frames
// on every link, keeps its network settings and model text at registers of its own and stores no
// coefficients.

#include "CollectionMultiChannel.h"

class CollectionKV40_TC_68CH : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionKV40_TC_68CH();

    bool GetChannel(QList<Struct_Channel> &channels) override;
    // The lists checked, one type for all channels, the type written, the on/off bitmap written,
    // then the pause the logger needs to take the set-up.
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    // The thermocouple type of the whole logger; an unknown code leaves `type` as it was.
    bool getTcType(QString &type);
    // A type the logger does not know is written as "T".
    bool setTcType(QString type);
};
