#include "CollectionPW4B.h"

#include "CollectionPW4A.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

namespace {
MultiChannelProfile pwbProfile(int channels)
{
    MultiChannelProfile p = CollectionPW4A::profile(channels);
    p.turnPlatinum({Vocabulary::PlatinumIts90, Vocabulary::PlatinumPt, Vocabulary::PlatinumCvd});
    p.choices.otherEditable.clear();
    // D is none of the transmitter's and stays as handed in.
    p.coefficients.first().zeroOthers = false;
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
    logUnder(modulesLog);
}

CollectionPW4B::CollectionPW4B(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
    logUnder(modulesLog);
}

CollectionPW1B::CollectionPW1B()
    : CollectionPW4B(Pw1bProfile)
{
}
