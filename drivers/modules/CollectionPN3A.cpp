#include "CollectionPN3A.h"

#include "Coefficients.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
MultiChannelProfile pn3aProfile()
{
    MultiChannelProfile p = CollectionPN3A::profile(4);
    // The fifth letter marks the sensor: N for thermistors.
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("N"));
    return p;
}

const MultiChannelProfile Pn3aProfile = pn3aProfile();
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPN3A::profile(int channels)
{
    const QString Rt = Vocabulary::ThermistorRt;
    const QString Tr = Vocabulary::ThermistorTr;
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = familyChoices(channels, Vocabulary::Thermistor, {Vocabulary::Serial, Vocabulary::Network});
    p.chooseThermistor({Rt, Tr}, MultiChannelRegister::Coefficients);
    d.otherEditable = {A, B};
    return p;
}

CollectionPN3A::CollectionPN3A()
    : CollectionMultiChannel(Pn3aProfile)
{
    logUnder(modulesLog);
}

bool CollectionPN3A::GetChannel(QList<Struct_Channel> &channels)
{
    QString method;
    if (!getConversionMethod(method))
        return false;
    channels = moduleChannels(channels, Vocabulary::Thermistor, method);
    return true;
}

bool CollectionPN3A::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error, {oneFunction(), methodStep()});
}
