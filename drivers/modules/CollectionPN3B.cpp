#include "CollectionPN3B.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QString Cvd = QStringLiteral("CVD");
constexpr int Channels = 4;

ModelDescription pn3bModel()
{
    ModelDescription d =
        CollectionMultiChannel::familyChoices(Channels, Vocabulary::Platinum, {Vocabulary::Serial});
    d.functions = QStringList{Cvd};
    d.alwaysEditable = {A, B, C, R0};
    // Address, baud rate and filter; the module has no network.
    d.settingMask = QList<bool>{true, true, false, false, false, true};
    return d;
}

const ModelDescription Model = pn3bModel();
} // namespace

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(true, settings32(), {Vocabulary::Celsius})
{
    describeModel(Model);
}

bool CollectionPN3B::acceptsModel(const QString &model) const
{
    // The fifth letter marks the sensor: R for platinum resistance.
    return model.startsWith(QLatin1String("PN")) && model.mid(4, 1) == QLatin1String("R");
}

bool CollectionPN3B::GetChannel(QList<Struct_Channel> &channels)
{
    channels = moduleChannels(channels, Vocabulary::Platinum, Cvd);
    return true;
}

bool CollectionPN3B::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return checkChannels(channels, error);
}

bool CollectionPN3B::GetCoefficient(Struct_Channel &channel)
{
    if (!hasChannel(channel.Number))
        return false;
    double r0 = 0, a = 0, b = 0, c = 0;
    if (!getCalibration(int(channel.Number) - 1, r0, a, b, c))
        return false;
    channel.R0 = text(r0);
    channel.A = text(a);
    channel.B = text(b);
    channel.C = text(c);
    channel.D = channel.A4 = channel.B4 = QStringLiteral("0");
    channel.Offset_M = 1.0f;
    channel.Offset_B = 0.0f;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionPN3B::SetCoefficient(Struct_Channel channel)
{
    if (!hasChannel(channel.Number))
        return false;
    return setCalibration(int(channel.Number) - 1, value(channel.R0), value(channel.A), value(channel.B),
                          value(channel.C));
}
