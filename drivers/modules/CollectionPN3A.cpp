#include "CollectionPN3A.h"

#include "Coefficients.h"
#include "Vocabulary.h"

#include <QSet>

using namespace Coefficients;

namespace {
const QString Rt = Vocabulary::ThermistorRt;
const QString Tr = Vocabulary::ThermistorTr;
const QString Other = Vocabulary::LinearOther;

constexpr int Channels = 4;
constexpr uint CoefficientStride = 16;
constexpr uint OtherRegisters = 4; // two floats

ModelDescription pn3aModel()
{
    ModelDescription d = CollectionMultiChannel::familyChoices(Channels, Vocabulary::Thermistor,
                                                               {Vocabulary::Serial, Vocabulary::Network});
    d.functions = QStringList{Rt, Tr, Other};
    d.editable = {{{Rt, Tr}, {A, B, C, D}}};
    d.otherEditable = {A, B};
    return d;
}

const ModelDescription Model = pn3aModel();

bool convertsByPolynomial(const QString &method)
{
    return method == Rt || method == Tr;
}

// The method code in the high byte of register 0x000B: 1 "Other", 2 "T(R)", anything else "R(T)".
uint codeOf(const QString &method)
{
    return method == Other ? 1 : method == Tr ? 2 : 3;
}

QString methodOf(uint code)
{
    return code == 1 ? Other : code == 2 ? Tr : Rt;
}

uint coefficientBlock(int index)
{
    return MultiChannelRegister::Coefficients + CoefficientStride * uint(index);
}
} // namespace

CollectionPN3A::CollectionPN3A()
    : CollectionMultiChannel(true, settings32(), {Vocabulary::Celsius})
{
    describeModel(Model);
}

bool CollectionPN3A::acceptsModel(const QString &model) const
{
    // The fifth letter marks the sensor: N for thermistors.
    return model.startsWith(QLatin1String("PN")) && model.mid(4, 1) == QLatin1String("N");
}

bool CollectionPN3A::getConversionMethod(QString &method)
{
    QString reply;
    if (!exchange(ModbusFrame::readRegisters(MultiChannelRegister::Conversion, 1), reply, Tries::times(3)))
        return false;
    method = methodOf(reply.mid(6, 2).toUInt(nullptr, 16));
    return true;
}

bool CollectionPN3A::setConversion(QString method)
{
    QString reply;
    return exchange(ModbusFrame::writeRegisters(MultiChannelRegister::Conversion,
                                                ModbusFrame::hex(codeOf(method) << 8, 4)),
                    reply, Tries::times(3));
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

bool CollectionPN3A::getOtherCoefficients(int index, float &a, float &b)
{
    QString reply;
    if (index < 0 || !exchange(ModbusFrame::readRegisters(coefficientBlock(index), OtherRegisters), reply))
        return false;
    a = HexToFloat(reply.mid(6, 8));
    b = HexToFloat(reply.mid(14, 8));
    return true;
}

bool CollectionPN3A::setOtherCoefficients(int index, float a, float b)
{
    QString reply;
    return index >= 0 &&
           exchange(ModbusFrame::writeRegisters(coefficientBlock(index), FloatToHex(a) + FloatToHex(b)),
                    reply, Tries::times(3));
}

bool CollectionPN3A::GetCoefficient(Struct_Channel &channel)
{
    if (convertsByPolynomial(channel.Range)) {
        return readCoefficients(channel, {A, B, C, D}, [this](int index, QList<double> &values) {
            return getCalibrationList(index, values);
        });
    }
    return readCoefficients(channel, {A, B}, [this](int index, QList<double> &values) {
        float a = 0, b = 0;
        if (!getOtherCoefficients(index, a, b))
            return false;
        values = {double(a), double(b)};
        return true;
    });
}

bool CollectionPN3A::SetCoefficient(Struct_Channel channel)
{
    if (convertsByPolynomial(channel.Range)) {
        return writeCoefficients(channel, {A, B, C, D}, [this](int index, const QList<double> &v) {
            return setCalibration(index, v.at(0), v.at(1), v.at(2), v.at(3));
        });
    }
    return writeCoefficients(channel, {A, B}, [this](int index, const QList<double> &v) {
        return setOtherCoefficients(index, float(v.at(0)), float(v.at(1)));
    });
}
