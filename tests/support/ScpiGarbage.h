#pragma once
// A simulated SCPI logger that answers nonsense: the requests `passes` lets through get the
// logger's own replies (so the driver can open), every other one random lines, truncated lines
// or silence. A driver on it, and the operations that must all fail there.

#include "DriverCalls.h"
#include "DriverRig.h"
#include "ScpiCollection.h"
#include "ScpiSim.h"
#include "Vocabulary.h"

#include <QMap>
#include <QMetaType>
#include <QRandomGenerator>
#include <functional>

namespace tovrel::test {

enum class Garbage { RandomLines, TruncatedLines, Silence };

class GarbageProtocol : public SimProtocol
{
public:
    // request and its position among all requests so far (0 for the first)
    using Passes = std::function<bool(const QByteArray &request, int index)>;

    GarbageProtocol(const QString &model, Garbage mode, quint32 seed, Passes passes)
        : m_logger(ScpiSim::create(model))
        , m_mode(mode)
        , m_random(seed)
        , m_passes(std::move(passes))
    {
    }

    QList<SimExchange> take(QByteArray &input) override
    {
        QList<SimExchange> exchanges = m_logger->take(input);
        for (SimExchange &exchange : exchanges) {
            if (!m_passes(exchange.request, m_index++))
                exchange.reply = nonsense();
        }
        return exchanges;
    }

private:
    QByteArray nonsense()
    {
        QByteArray bytes(int(m_random.bounded(1, 200)), '\0');
        for (char &byte : bytes)
            byte = char(m_random.bounded(256));
        switch (m_mode) {
        case Garbage::RandomLines:
            return bytes + '\n';
        case Garbage::TruncatedLines:
            return bytes.replace('\n', ' ').left(12);
        case Garbage::Silence:
            break;
        }
        return QByteArray();
    }

    std::unique_ptr<ScpiSimProtocol> m_logger;
    Garbage m_mode;
    QRandomGenerator m_random;
    Passes m_passes;
    int m_index = 0;
};

// A logger driver on a peer answering nonsense; its calls run on the worker thread.
using GarbageRig = DriverRig<ScpiCollection, GarbageProtocol>;

using Operation = std::function<bool(Collection &)>;

// The driver operations, by name, on `channels` the logger has (the coefficients on the first);
// the link settings written are the baud rate, IP, mask, port and filtering of `settings`.
inline QMap<QString, Operation> garbageOperations(const QList<Struct_Channel> &channels,
                                                  const QStringList &settings)
{
    QMap<QString, Operation> table;
    for (const DriverCall &c :
         {call::getChannel(), call::setChannel(channels), call::setScanInfo(Vocabulary::Fast, channels),
          call::readValues({}), call::setCoefficient(channels.first()),
          call::getCoefficient(channels.first()), call::getSystemInfo(),
          call::setSystemInfo(QStringList{QString()} + settings)})
        table.insert(c.name, c.run);
    return table;
}

// Each of the `names` operations of `table` fails on the nonsense, within `limitMs` on the worker
// thread.
inline void checkOperationsFail(GarbageRig &rig, const QMap<QString, Operation> &table,
                                const QStringList &names, int limitMs)
{
    for (const QString &name : names) {
        const Operation operation = table.value(name);
        const auto done = callOnWorker<bool>([&] { return operation(*rig.driver); }, limitMs);
        QVERIFY2(done.has_value(), qPrintable(name + " did not return in time"));
        QVERIFY2(!*done, qPrintable(name + " succeeded on nonsense"));
    }
}

} // namespace tovrel::test

Q_DECLARE_METATYPE(tovrel::test::Garbage)
