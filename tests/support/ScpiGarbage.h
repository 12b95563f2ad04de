#pragma once
// A simulated SCPI logger that answers nonsense: the requests `passes` lets through get the
// logger's own replies (so the driver can open), every other one random lines, truncated lines
// or silence.

#include "ScpiSim.h"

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

} // namespace tovrel::test

Q_DECLARE_METATYPE(tovrel::test::Garbage)
