#pragma once
// The PN3A thermometer module: four thermistor channels converted by one method for the whole
// module ("R(T)" and "T(R)" with four double coefficients a channel, "Other" with two floats),
// its code in the high byte of register 0x000B.

#include "CollectionMultiChannel.h"

class CollectionPN3A : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPN3A();

    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
};
