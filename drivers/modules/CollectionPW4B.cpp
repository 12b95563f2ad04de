#include "CollectionPW4B.h"

#include "Coefficients.h"
#include "CollectionPW4A.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
MultiChannelProfile pwbProfile(int channels)
{
    const QString Pt = Vocabulary::PlatinumPt;
    const QString Cvd = Vocabulary::PlatinumCvd;
    const QString Its90 = Vocabulary::PlatinumIts90;
    MultiChannelProfile p = CollectionPW4A::profile(channels);
    ModelDescription &d = p.choices;
    d.typesByChannel = {{1, channels, {Vocabulary::Platinum}}};
    d.functions = QStringList{Its90, Pt, Cvd};
    d.editable = {{{Pt, Cvd}, {A, B, C, R0}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    d.otherEditable.clear();
    // R0, A, B, C, A4, B4 fill the block; D is none of the transmitter's and stays as handed in.
    CoefficientLayout &six = p.coefficients.first();
    six.fields = {R0, A, B, C, A4, B4};
    six.zerosLast = 0;
    six.zeroOthers = false;
    p.functionBlock.names = QStringList{Pt, Cvd, Its90};
    // The wiring code also names the channel's measuring range and excitation current.
    p.wireParameter1 = QStringList{QStringLiteral("25Ω"), QStringLiteral("100Ω"), QStringLiteral("1kΩ"),
                                   QStringLiteral("10kΩ")};
    p.wireParameter2 = QStringList{QStringLiteral("1mA"), QStringLiteral("100uA"), QStringLiteral("10uA"),
                                   QStringLiteral("2uA")};
    // The third letter marks the sensor: R for platinum resistance.
    p.mark = QStringLiteral("R");
    return p;
}

const MultiChannelProfile Pw4bProfile = pwbProfile(4);
const MultiChannelProfile Pw1bProfile = pwbProfile(1);
} // namespace

CollectionPW4B::CollectionPW4B()
    : CollectionMultiChannel(Pw4bProfile)
{
}

CollectionPW4B::CollectionPW4B(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionPW1B::CollectionPW1B()
    : CollectionPW4B(Pw1bProfile)
{
}
