#include "CollectionKV70.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
// The profile both variants share, measuring `type`. Called while other files' constants are set
// up too: only the vocabulary's constant texts here.
MultiChannelProfile kv70Profile(const QString &type)
{
    const QString Rt = Vocabulary::ThermistorRt;
    const QString Its90 = Vocabulary::PlatinumIts90;
    MultiChannelProfile p;
    p.link.rtuOnly = true;
    p.link.lowerCase = true;
    p.link.keepCrc = true;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(1, type, {Vocabulary::Serial});
    d.otherInterval = {0.01, false};
    d.baudRates = ModbusFrame::baudRates(7);
    d.wires = QStringList{Vocabulary::FourWire};
    // A thermistor is converted by R(T), any other sensor by ITS90.
    d.functionsByType.insert(Vocabulary::Thermistor, {Rt});
    d.functions = QStringList{Its90};
    d.editable = {{{Rt}, {A, B, C, D}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    d.settingMask = MultiChannelProfile::serialSettingMask();
    // One block at 0x0099 for both functions, as long as the function's coefficients.
    CoefficientLayout polynomial;
    polynomial.functions = QStringList{Rt};
    polynomial.fields = {A, B, C, D};
    CoefficientLayout its90;
    its90.functions = QStringList{Its90};
    its90.fields = {R0, A, B, C, A4, B4};
    // Any other function keeps nothing in the instrument: nothing is read or written for it, and
    // its texts stay as they are.
    CoefficientLayout none;
    none.zeroOthers = false;
    p.coefficients = {polynomial, its90, none};
    // Any model text: the model string the user chose decides the variant.
    p.modelPrefix.clear();
    return p;
}

const MultiChannelProfile Kv70NtcProfile = kv70Profile(Vocabulary::Thermistor);
const MultiChannelProfile Kv70RtdProfile = kv70Profile(Vocabulary::Platinum);
} // namespace

CollectionKV70::CollectionKV70(const MultiChannelProfile &profile)
    : CollectionMultiChannel(profile)
{
}

CollectionKV70_NTC::CollectionKV70_NTC()
    : CollectionKV70(Kv70NtcProfile)
{
}

CollectionKV70_RTD::CollectionKV70_RTD()
    : CollectionKV70(Kv70RtdProfile)
{
}

bool CollectionKV70::GetChannel(QList<Struct_Channel> &channels)
{
    Struct_Channel only;
    only.Number = 1;
    only.Unit = channels.isEmpty() ? QString(Vocabulary::Celsius) : channels.first().Unit;
    channels = {only};
    return CollectionMultiChannel::GetChannel(channels);
}
