#pragma once
// The PN3A thermometer module: four thermistor channels converted by one method for the whole
// module ("R(T)" and "T(R)" with four double coefficients a channel, "Other" with two floats),
// its code in the high byte of register 0x000B. The coefficient, conversion and editable-column
// operations serve the loggers that borrow them.

#include "CollectionMultiChannel.h"

class CollectionPN3A : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPN3A();

    bool SetCoefficient(Struct_Channel channel) override;
    bool GetCoefficient(Struct_Channel &channel) override;
    bool GetChannel(QList<Struct_Channel> &channels) override;
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;

    // The module's one conversion method.
    bool getConversionMethod(QString &method);
    bool setConversion(QString method);
    // The two float coefficients of a channel converted by "Other" (index = channel number − 1).
    bool getOtherCoefficients(int index, float &a, float &b);
    bool setOtherCoefficients(int index, float a, float b);

protected:
    bool acceptsModel(const QString &model) const override;
};
