#pragma once
// The driver operations as tests make them: GetSystemInfo's fields read into one record,
// SetSystemInfo from a list, and every operation as a named call for tests that run a row of them
// (against a peer answering garbage, say).

#include "Collection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace tovrel::test {

// GetSystemInfo's eight fields. What a test hands in stands where the read leaves a field alone.
struct SystemInfo
{
    QString serial, version, address, baud, ip, mask, port, filtering;
    bool read = false;

    // Every field starting as `text`.
    static SystemInfo allAt(const QString &text) { return {text, text, text, text, text, text, text, text}; }

    QStringList all() const { return {serial, version, address, baud, ip, mask, port, filtering}; }
    // The fields of an instrument on a serial line alone.
    QStringList serialLine() const { return {serial, version, address, baud, filtering}; }
};

inline SystemInfo readSystemInfo(Collection &driver, SystemInfo info = {})
{
    info.read = driver.GetSystemInfo(info.serial, info.version, info.address, info.baud, info.ip, info.mask,
                                     info.port, info.filtering);
    return info;
}

// GetSystemInfo's eight fields, or "not read".
inline QStringList systemInfoFields(Collection &driver)
{
    const SystemInfo info = readSystemInfo(driver);
    return info.read ? info.all() : QStringList{QStringLiteral("not read")};
}

// The fields of a serial-line instrument, then the IP address handed in as "kept".
inline QStringList serialLineInfo(Collection &driver)
{
    SystemInfo kept;
    kept.ip = QStringLiteral("kept");
    const SystemInfo info = readSystemInfo(driver, kept);
    return info.read ? info.serialLine() << info.ip : QStringList{QStringLiteral("not read")};
}

// SetSystemInfo with address, baud rate, IP address, mask, port and filter; whether it was taken,
// and its message.
inline std::pair<bool, QString> applySettings(Collection &driver, const QStringList &settings)
{
    QString message;
    const bool taken = driver.SetSystemInfo(settings.value(0), settings.value(1), settings.value(2),
                                            settings.value(3), settings.value(4), settings.value(5), message);
    return {taken, message};
}

// A driver call by name, for tests that make a row of them; the calls are in namespace `call`.
struct DriverCall
{
    QString name;
    std::function<bool(Collection &)> run;
};

namespace call {
// A failed read hands back no values: never zeros in their place. The list handed in holds a value
// by default, so a driver that leaves the caller's list as it was counts as having answered; the
// SCPI loggers hand their reads an empty list, as their pages do.
inline DriverCall readValues(const QList<double> &handedIn = {1.0})
{
    return {QStringLiteral("ReadValues"), [handedIn](Collection &d) {
                QList<double> values = handedIn;
                return d.ReadValues(values) || !values.isEmpty();
            }};
}
inline DriverCall readOneScan()
{
    return {QStringLiteral("ReadOneScan"), [](Collection &d) {
                QList<double> values;
                return d.ReadOneScan(values);
            }};
}
inline DriverCall getChannel()
{
    return {QStringLiteral("GetChannel"), [](Collection &d) {
                QList<Struct_Channel> channels;
                return d.GetChannel(channels);
            }};
}
inline DriverCall setChannel(const QList<Struct_Channel> &channels, QString *error = nullptr)
{
    return {QStringLiteral("SetChannel"), [channels, error](Collection &d) {
                QString message;
                const bool set = d.SetChannel(channels, message);
                if (error)
                    *error = message;
                return set;
            }};
}
inline DriverCall getCoefficient(const Struct_Channel &record)
{
    return {QStringLiteral("GetCoefficient"), [record](Collection &d) {
                Struct_Channel c = record;
                return d.GetCoefficient(c);
            }};
}
inline DriverCall setCoefficient(const Struct_Channel &record)
{
    return {QStringLiteral("SetCoefficient"), [record](Collection &d) { return d.SetCoefficient(record); }};
}
inline DriverCall setScanInfo(const QString &rate, const QList<Struct_Channel> &channels)
{
    return {QStringLiteral("SetScanInfo"),
            [rate, channels](Collection &d) { return d.SetScanInfo(rate, 1.0, channels); }};
}
inline DriverCall getSystemInfo()
{
    return {QStringLiteral("GetSystemInfo"), [](Collection &d) { return readSystemInfo(d).read; }};
}
inline DriverCall setSystemInfo(const QStringList &settings)
{
    return {QStringLiteral("SetSystemInfo"),
            [settings](Collection &d) { return applySettings(d, settings).first; }};
}

inline DriverCall readData()
{
    return {QStringLiteral("ReadData"), [](Collection &d) {
                QString reply;
                return d.ReadData(reply);
            }};
}
} // namespace call

} // namespace tovrel::test
