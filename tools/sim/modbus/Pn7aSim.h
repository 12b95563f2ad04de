#pragma once
// The PN7A thermometer module as a simulator model: Modbus RTU only, its address, baud index and
// filter index in the low byte of registers 0x0000, 0x0001 and 0x0009, the model text from
// 0x0010, four channels' values and coefficients, and Read Device Identification (function
// 2B/0E) of its basic objects: vendor, product code and revision.

#include "ModbusSimProtocol.h"

#include <memory>

namespace ModbusSim {

namespace Pn7a {
constexpr quint16 Address = 0x0000;
constexpr quint16 Baud = 0x0001;
constexpr quint16 Filter = 0x0009;
constexpr quint16 ModelText = 0x0010;
constexpr quint16 Temperatures = 0x0018;
constexpr quint16 Resistances = 0x0058;
constexpr quint16 Coefficients = 0x0098;
} // namespace Pn7a

class Pn7aSim : public ModbusSimProtocol
{
public:
    Pn7aSim();

    // The texts of identification objects 00, 01 and 02; each travels with its own length, so
    // texts of other lengths make the reply longer or shorter.
    void setIdentity(const QByteArray &vendor, const QByteArray &product, const QByteArray &revision);
    // The module takes the address and baud index written into the low bytes of 0x0000 and 0x0001.
    void restart() override;

protected:
    bool serveOwn(const QByteArray &pdu, QByteArray &reply) override;

private:
    QByteArray m_vendor = "LOSKE";
    QByteArray m_product = "5127Q";
    QByteArray m_revision = "V2.10";
};

// "PN7A": address 01, 9600 baud, filter 0, model text "PN7A-NTC", channels 1 to 4 seeded as the
// multi-channel models are (channelTemperature, channelResistance, channelCoefficient).
std::unique_ptr<Pn7aSim> pn7a();

} // namespace ModbusSim
