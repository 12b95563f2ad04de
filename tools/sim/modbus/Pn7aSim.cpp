/*
 * Simulates the PN7A module. It speaks RTU only, takes a newly written address and baud index when
 * restarted, and answers Read Device Identification for its three basic objects, whose texts
 * setIdentity can change. pn7a seeds its settings, model text and four channels with the shared
 * per-channel formulas.
 */
#include "Pn7aSim.h"

#include "MultiChannelSim.h"

namespace ModbusSim {

namespace {
constexpr quint8 Identification = 0x2B;
constexpr quint8 DeviceId = 0x0E;
constexpr quint8 BasicObjects = 0x01;
} // namespace

Pn7aSim::Pn7aSim()
{
    ModbusSimDialect rtuOnly;
    rtuOnly.framing = ModbusSimFraming::Rtu;
    // A fresh dialect is used, so every field except the framing keeps its default.
    setDialect(rtuOnly);
}

void Pn7aSim::setIdentity(const QByteArray &vendor, const QByteArray &product, const QByteArray &revision)
{
    QMutexLocker lock(&m_mutex);
    m_vendor = vendor;
    m_product = product;
    m_revision = revision;
}

void Pn7aSim::restart()
{
    const QVector<quint16> settings = registers(Pn7a::Address, 2);
    ModbusSimDialect d = dialect();
    d.address = quint8(settings.at(0) & 0xff);
    // When baudOfIndex gives 0 for the index, the current baud stays.
    if (const int baud = baudOfIndex(settings.at(1) & 0xff))
        d.baud = baud;
    setDialect(d);
}

bool Pn7aSim::serveOwn(const QByteArray &pdu, QByteArray &reply)
{
    if (pdu.size() < 4 || quint8(pdu.at(0)) != Identification)
        return false;
    // Only read code 01 starting at object 00 is served; any other request gets exception 3.
    if (quint8(pdu.at(1)) != DeviceId || quint8(pdu.at(2)) != BasicObjects || pdu.at(3) != 0) {
        reply = exception(Identification, 3);
        return true;
    }
    // Conformity level 01, nothing more follows, three objects.
    reply = QByteArray::fromHex("2b0e0101000003");
    const QList<QByteArray> objects{m_vendor, m_product, m_revision};
    for (int id = 0; id < objects.size(); ++id)
        reply.append(char(id)).append(char(objects.at(id).size())).append(objects.at(id));
    return true;
}

std::unique_ptr<Pn7aSim> pn7a()
{
    auto sim = std::make_unique<Pn7aSim>();
    // Low bytes: address 1 and baud index 3.
    sim->setRegisters(Pn7a::Address, {0x0001, 0x0003});
    sim->setRegisters(Pn7a::Filter, {0x0000});
    sim->setText(Pn7a::ModelText, "PN7A-NTC", 5);
    for (int i = 0; i < 4; ++i) {
        sim->setDouble(quint16(Pn7a::Temperatures + 4 * i), channelTemperature(i));
        sim->setDouble(quint16(Pn7a::Resistances + 4 * i), channelResistance(i));
        for (int k = 0; k < 4; ++k)
            sim->setDouble(quint16(Pn7a::Coefficients + 16 * i + 4 * k), channelCoefficient(i, k));
    }
    return sim;
}

} // namespace ModbusSim
