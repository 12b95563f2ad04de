#pragma once
// Handlers for per-channel settings kept as texts in ScpiSimChannel::settings, which the VQ70,
// VQ80 and VQ40-L tables share. A channel resolver turns a request into the channels it names,
// so the same handlers serve "HEAD?(@1,2)" and the card logger's "HEAD:BOARD3?(@5)".

#include "ScpiSim.h"

#include <cmath>
#include <functional>

namespace ScpiSimSettings {

// The channels a request names, or an empty list when it names none or one that does not exist.
using Resolver = std::function<QList<ScpiSimChannel *>(ScpiSimState &, const ScpiRequest &)>;

// "(@1,2)" on a logger numbered 1 to n.
inline QList<ScpiSimChannel *> listed(ScpiSimState &state, const ScpiRequest &request)
{
    QList<ScpiSimChannel *> channels;
    if (!ScpiSim::validChannels(state, request))
        return channels;
    for (int number : request.channels)
        channels << &state.channels[number - 1];
    return channels;
}

inline bool isInteger(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

inline bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// A number the logger holds as it prints it (a negative zero with its sign): what it was given
// in any form it takes reads back in its own.
struct Print
{
    char format = 'g';
    int precision = 12;
    QString operator()(const QString &text) const
    {
        const double value = text.toDouble();
        const QString printed = QString::number(value, format, precision);
        return value == 0.0 && std::signbit(value) && !printed.startsWith(QLatin1Char('-'))
                   ? QLatin1Char('-') + printed
                   : printed;
    }
};

// A query answered with the setting of each named channel.
inline ScpiHandler query(const QString &key, const QString &fallback, Resolver resolve = listed)
{
    return [key, fallback, resolve](ScpiSimState &state, const ScpiRequest &request) {
        const QList<ScpiSimChannel *> channels = resolve(state, request);
        if (channels.isEmpty())
            return ScpiSim::error();
        QStringList fields;
        for (const ScpiSimChannel *channel : channels)
            fields << channel->settings.value(key, fallback);
        return fields.join(QLatin1Char(','));
    };
}

// A setting with one value per named channel, each accepted by `accept`.
inline ScpiHandler setting(const QString &key, std::function<bool(const QString &)> accept,
                           Resolver resolve = listed)
{
    return [key, accept, resolve](ScpiSimState &state, const ScpiRequest &request) {
        const QList<ScpiSimChannel *> channels = resolve(state, request);
        if (channels.isEmpty() || request.values.size() != channels.size())
            return ScpiSim::error();
        for (const QString &value : request.values) {
            if (!accept(value))
                return ScpiSim::error();
        }
        for (int i = 0; i < channels.size(); ++i)
            channels[i]->settings[key] = request.values.at(i);
        return ScpiSim::ok();
    };
}

inline ScpiHandler codeSetting(const QString &key, int low, int high, Resolver resolve = listed)
{
    return setting(
        key, [low, high](const QString &v) { return isInteger(v, low, high); }, std::move(resolve));
}

inline ScpiHandler numberSetting(const QString &key, Resolver resolve = listed, Print print = Print())
{
    const ScpiHandler store = setting(key, isNumber, std::move(resolve));
    return [key, store, print](ScpiSimState &state, const ScpiRequest &request) {
        ScpiRequest printed = request;
        for (QString &value : printed.values)
            value = print(value);
        return store(state, printed);
    };
}

// Query and setting of a code per channel under one head ("HEAD?" and "HEAD").
inline void codes(ScpiCommandTable &table, const QString &head, const QString &key, int low, int high)
{
    table[head + QLatin1Char('?')] = query(key, QString::number(low));
    table[head] = codeSetting(key, low, high);
}

// Six coefficients of one channel, kept as one text.
inline ScpiHandler coefficientSetting(const QString &key, Resolver resolve = listed)
{
    return [key, resolve](ScpiSimState &state, const ScpiRequest &request) {
        const QList<ScpiSimChannel *> channels = resolve(state, request);
        if (channels.size() != 1 || request.values.size() != 6)
            return ScpiSim::error();
        QStringList printed;
        for (const QString &value : request.values) {
            if (!isNumber(value))
                return ScpiSim::error();
            printed << Print{'e', 12}(value);
        }
        channels.first()->settings[key] = printed.join(QLatin1Char(','));
        return ScpiSim::ok();
    };
}

inline QString noCoefficients()
{
    return QStringLiteral("0,0,0,0,0,0");
}

} // namespace ScpiSimSettings
