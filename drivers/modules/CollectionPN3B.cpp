#include "CollectionPN3B.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
MultiChannelProfile pn3bProfile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(4, Vocabulary::Platinum, {Vocabulary::Serial});
    d.functions = QStringList{Vocabulary::PlatinumCvd};
    d.alwaysEditable = {A, B, C, R0};
    d.settingMask = MultiChannelProfile::serialSettingMask();
    CoefficientLayout cvd;
    cvd.fields = {R0, A, B, C};
    p.coefficients = {cvd};
    // The fifth letter marks the sensor: R for platinum resistance.
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("R"));
    return p;
}

const MultiChannelProfile Pn3bProfile = pn3bProfile();
} // namespace

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(Pn3bProfile)
{
}
