#include "CollectionKV40_RTD_36CH.h"

#include "Coefficients.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace KvRtd36Register {
enum : uint {
    Rate = 0x000C,              // scan rate code in the high byte
    BlockTemperatures = 0x0041, // a double a channel, read all at once
    BlockResistances = 0x00D1,
    Coefficients = 0x0161, // six doubles a channel, 24 registers apart
};
}

namespace {
const QString Pt = Vocabulary::PlatinumPt;
const QString Cvd = Vocabulary::PlatinumCvd;
const QString Its90 = Vocabulary::PlatinumIts90;

constexpr int Channels = 36;

MultiChannelProfile kvRtd36Profile()
{
    MultiChannelProfile p;
    ModelDescription &d = p.choices;
    d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Platinum,
                                              {Vocabulary::Serial, Vocabulary::Network});
    d.rates = QStringList{Vocabulary::Slow, Vocabulary::Medium, Vocabulary::Fast};
    d.intervals.insert(Vocabulary::Fast, {0.34, false});
    d.intervals.insert(Vocabulary::Medium, {0.5, false});
    d.otherInterval = {1.0, false};
    d.baudRates = ModbusFrame::baudRates(9);
    d.wires = QStringList{Vocabulary::FourWire, Vocabulary::ThreeWire, Vocabulary::TwoWire};
    d.functions = QStringList{Its90, Pt, Cvd};
    d.editable = {{{Pt, Cvd}, {A, B, C, R0}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    p.settings = MultiChannelProfile::settings64();
    p.logRaw = false;
    p.values.temperatures = KvRtd36Register::BlockTemperatures;
    p.values.resistances = KvRtd36Register::BlockResistances;
    p.values.bulk = true;
    CoefficientLayout six;
    six.fields = {R0, A, B, C, A4, B4};
    six.base = KvRtd36Register::Coefficients;
    six.stride = 24;
    p.coefficients = {six};
    p.functionBlock = {MultiChannelRegister::TypeBlock, 8, {Pt, Cvd, Its90}};
    return p;
}

const MultiChannelProfile KvRtd36Profile = kvRtd36Profile();
} // namespace

CollectionKV40_RTD_36CH::CollectionKV40_RTD_36CH()
    : CollectionMultiChannel(KvRtd36Profile)
{
}

bool CollectionKV40_RTD_36CH::SetScanInfo(QString rate, double interval, QList<Struct_Channel> channels)
{
    return CollectionMultiChannel::SetScanInfo(rate, interval, channels) && setRate(rate);
}

bool CollectionKV40_RTD_36CH::setRate(const QString &rate)
{
    const uint code = rate == Vocabulary::Fast ? 3 : rate == Vocabulary::Medium ? 2 : 1;
    QString reply;
    return exchange(ModbusFrame::writeRegisters(KvRtd36Register::Rate, ModbusFrame::hex(code << 8, 4)), reply,
                    Tries::times(3));
}

bool CollectionKV40_RTD_36CH::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error,
                         {{[this](const QList<Struct_Channel> &c) { return setWireBlock(c); },
                           QStringLiteral("Set Wire Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setTypeBlock(c); },
                           QStringLiteral("Set Range Error！")},
                          {[this](const QList<Struct_Channel> &c) { return setChannelState(c); },
                           QStringLiteral("Set State Error！")}});
}

bool CollectionKV40_RTD_36CH::GetChannel(QList<Struct_Channel> &channels)
{
    return getCodedChannels(channels);
}
