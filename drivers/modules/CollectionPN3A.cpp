#include "CollectionPN3A.h"

#include "Coefficients.h"
#include "Vocabulary.h"

#include <QSet>

using namespace Coefficients;

namespace {
MultiChannelProfile pn3aProfile()
{
    MultiChannelProfile p = CollectionPN3A::profile(4);
    // The fifth letter marks the sensor: N for thermistors.
    p.modelPrefix = QStringLiteral("PN");
    p.markIndex = 4;
    p.mark = QStringLiteral("N");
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
    d.functions = QStringList{Rt, Tr, Vocabulary::LinearOther};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}};
    d.otherEditable = {A, B};
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt, Tr};
    polynomial.fields = {A, B, C, D};
    CoefficientLayout linear;
    linear.fields = {A, B};
    linear.floats = true;
    p.coefficients = {polynomial, linear};
    return p;
}

CollectionPN3A::CollectionPN3A()
    : CollectionMultiChannel(Pn3aProfile)
{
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
    if (!checkChannels(channels, error))
        return false;
    QSet<QString> methods;
    for (const Struct_Channel &channel : channels)
        methods.insert(channel.Range);
    // One method holds for the whole module.
    if (methods.size() > 1) {
        error = tr("通道功能不许超过1个！");
        return false;
    }
    if (!setConversion(channels.first().Range)) {
        error = QStringLiteral("Set Range Error！");
        return false;
    }
    return true;
}
