#include "CollectionPN3B.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QString Cvd = Vocabulary::PlatinumCvd;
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
    return readCoefficients(channel, {R0, A, B, C}, [this](int index, QList<double> &values) {
        return getCalibrationList(index, values);
    });
}

bool CollectionPN3B::SetCoefficient(Struct_Channel channel)
{
    return writeCoefficients(channel, {R0, A, B, C}, [this](int index, const QList<double> &v) {
        return setCalibration(index, v.at(0), v.at(1), v.at(2), v.at(3));
    });
}
