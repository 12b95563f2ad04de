#include "CollectionPN3B.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const QString Cvd = Vocabulary::PlatinumCvd;

MultiChannelProfile pn3bProfile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(4, Vocabulary::Platinum, {Vocabulary::Serial});
    d.functions = QStringList{Cvd};
    d.alwaysEditable = {A, B, C, R0};
    d.settingMask = MultiChannelProfile::serialSettingMask();
    CoefficientLayout cvd;
    cvd.fields = {R0, A, B, C};
    p.coefficients = {cvd};
    // The fifth letter marks the sensor: R for platinum resistance.
    p.modelPrefix = QStringLiteral("PN");
    p.markIndex = 4;
    p.mark = QStringLiteral("R");
    return p;
}

const MultiChannelProfile Pn3bProfile = pn3bProfile();
} // namespace

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(Pn3bProfile)
{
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
