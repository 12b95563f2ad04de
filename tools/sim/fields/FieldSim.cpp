/*
 * Simulates a furnace and a bath over one shared field state. FieldSimState moves its temperature
 * toward a target at a fixed rate, worked out from the elapsed time only when a reading or command
 * asks for it. FieldSimProtocol splits input into newline-ended request lines and answers each one
 * in the furnace or bath dialect, under the state's mutex. A fixed reply or an injected fault may
 * replace that answer. FieldSim validates names and builds states and protocols, and
 * ThermometerFrames builds the byte frames of a streaming thermometer.
 */
#include "FieldSim.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

FieldSimState::FieldSimState()
{
    clock.start();
}

void FieldSimState::advance()
{
    const qint64 now = clock.elapsed();
    // The step is ratePerSecond times the elapsed seconds: at 2.0 per second, 1500 ms after the
    // last update the temperature moves 3 degrees, landing on the target when the gap is no larger
    // than that.
    const double step = ratePerSecond * double(now - updatedMs) / 1000.0;
    updatedMs = now;
    if (!reached) {
        const double gap = target - current;
        if (std::abs(gap) <= step) {
            current = target;
            reached = true;
            // reachedMs starts the settling time that stable measures.
            reachedMs = now;
        } else {
            current += gap > 0 ? step : -step;
        }
    }
    // The observer hears every computed value, even when the temperature did not move.
    if (observer)
        observer(current);
}

double FieldSimState::temperature()
{
    advance();
    return current;
}

double FieldSimState::referenceReading()
{
    // visits counts the set-points given, so the current visit's scatter sits at visits - 1;
    // before any set-point there is none.
    return temperature() + referenceOffset + (visits > 0 ? referenceScatter.value(visits - 1) : 0.0);
}

bool FieldSimState::stable()
{
    advance();
    return reached && clock.elapsed() - reachedMs >= settleMs;
}

void FieldSimState::setSetpoint(double value)
{
    advance();
    if (value == setpoint)
        return; // the same set-point again: the field keeps settling
    setpoint = value;
    // The offset is looked up before the visit is counted, so the first set-point uses
    // restOffsets[0]; past the end of the list, value gives 0.
    target = value + restOffsets.value(visits);
    ++visits;
    // A temperature that already matches is reached at once, but it still has to settle for
    // settleMs from now.
    reached = current == target;
    reachedMs = clock.elapsed();
}

void FieldSimState::setTemperature(double value)
{
    // Counts no visit and applies no rest offset; because setpoint equals value, a later
    // setSetpoint with the same value is ignored.
    setpoint = value;
    target = value;
    current = value;
    updatedMs = clock.elapsed();
    reached = true;
    // Dating the arrival settleMs back makes stable return true at once.
    reachedMs = updatedMs - settleMs;
    if (observer)
        observer(current);
}

FieldSimProtocol::FieldSimProtocol(Kind kind, std::shared_ptr<FieldSimState> state)
    : m_kind(kind)
    , m_state(std::move(state))
{
}

QList<SimExchange> FieldSimProtocol::take(QByteArray &input)
{
    QList<SimExchange> exchanges;
    int end;
    // Each complete line, including its terminator, becomes one exchange, and a trailing partial
    // line stays in input. Trimming makes \r\n and \n endings match alike.
    while ((end = input.indexOf('\n')) >= 0) {
        const QByteArray request = input.left(end + 1);
        input.remove(0, end + 1);
        exchanges.append({request, reply(QString::fromLatin1(request.trimmed()))});
    }
    return exchanges;
}

QByteArray FieldSimProtocol::reply(const QString &line)
{
    QMutexLocker lock(&m_state->mutex);
    // The normal answer is always computed, so a set command still takes effect when a fixed reply
    // or a fault replaces what is sent.
    const QString fixed = m_state->fixedReplies.value(line);
    const QString normal = m_kind == Kind::Furnace ? answerFurnace(line) : answerBath(line);
    const QString answer = fixed.isEmpty() ? normal : fixed;
    const auto fault = m_state->faults.constFind(line);
    const auto all = m_state->faults.constFind(QString());
    // A fault named for the exact line wins over the catch-all fault under the empty key.
    const auto chosen = fault != m_state->faults.constEnd() ? fault : all;
    const bool hits = chosen != m_state->faults.constEnd() &&
                      m_state->faultSeen[chosen.key()]++ % qMax(1, m_state->faultEvery) == 0;
    if (hits) {
        switch (*chosen) {
        case FieldSimState::Fault::Silent:
            return QByteArray();
        case FieldSimState::Fault::LineEndOnly:
            return "\r\n";
        case FieldSimState::Fault::Echo:
            return line.toLatin1() + "\r\n";
        case FieldSimState::Fault::Garbage:
            return QByteArray::fromHex("17ff00fe3f3f") + "\r\n";
        }
    }
    // An empty answer, given for commands and for unknown lines, sends nothing at all, not even a
    // line end.
    return answer.isEmpty() ? QByteArray() : answer.toUtf8() + "\r\n";
}

QString FieldSimProtocol::answerFurnace(const QString &line)
{
    FieldSimState &s = *m_state;
    if (line == QLatin1String("*IDN?"))
        return s.identity;
    if (line == QLatin1String("t"))
        return QString::number(s.temperature(), 'f', 2);
    if (line == QLatin1String("READ?"))
        return QString::number(s.referenceReading(), 'f', 3);
    if (line == QLatin1String("SOUR1:STAB:TEST?"))
        return s.stable() ? QStringLiteral("1") : QStringLiteral("0");
    // The read-back carries readBackError and is rounded to readBackDecimals: set-point 50 with
    // error 0.004 and 2 decimals reads "50.00".
    if (line == QLatin1String("s"))
        return QString::number(s.setpoint + s.readBackError, 'f', s.readBackDecimals);
    // Set commands and recorded start-up commands get no reply, and any other unknown line is
    // ignored.
    if (line.startsWith(QLatin1String("s ")))
        s.setSetpoint(line.mid(2).toDouble());
    else if (line == QLatin1String("OUTP:STAT 1") || line == QLatin1String("u C"))
        s.settings << line;
    return QString();
}

QString FieldSimProtocol::answerBath(const QString &line)
{
    FieldSimState &s = *m_state;
    if (line == QLatin1String("sn"))
        return QStringLiteral("sn:") + s.identity;
    if (line == QLatin1String("r"))
        return QStringLiteral("r: %1 C").arg(s.referenceReading(), 0, 'f', 3);
    if (line == QLatin1String("st"))
        return s.stable() ? QStringLiteral("st:1") : QStringLiteral("st:0");
    if (line == QLatin1String("s"))
        return QStringLiteral("set: %1 C").arg(s.setpoint + s.readBackError, 0, 'f', s.readBackDecimals);
    // Only "s=" sets the set-point; any other line containing '=' is recorded as a start-up
    // setting.
    if (line.startsWith(QLatin1String("s=")))
        s.setSetpoint(line.mid(2).toDouble());
    else if (line.contains(QLatin1Char('=')))
        s.settings << line;
    return QString();
}

QStringList FieldSim::names()
{
    return {QStringLiteral("Brasel"), QStringLiteral("Brasel-R"), QStringLiteral("Vornak"),
            QStringLiteral("Vornak-R")};
}

namespace {
bool isFurnace(const QString &name)
{
    // Both furnace names start with Brasel; every other known name is a bath.
    return name.startsWith(QLatin1String("Brasel"));
}
} // namespace

std::shared_ptr<FieldSimState> FieldSim::newState(const QString &name)
{
    if (!names().contains(name))
        return nullptr;
    auto state = std::make_shared<FieldSimState>();
    state->identity = QString::fromLatin1(isFurnace(name) ? FurnaceIdentity : BathIdentity);
    return state;
}

std::unique_ptr<FieldSimProtocol> FieldSim::create(const QString &name, std::shared_ptr<FieldSimState> state)
{
    if (!names().contains(name))
        return nullptr;
    // Passing in a state lets a protocol share it with other code that holds the same pointer.
    if (!state)
        state = newState(name);
    const auto kind = isFurnace(name) ? FieldSimProtocol::Kind::Furnace : FieldSimProtocol::Kind::Bath;
    return std::make_unique<FieldSimProtocol>(kind, std::move(state));
}

namespace {
QByteArray command(const char *hex)
{
    return QByteArray::fromHex(hex);
}
} // namespace

QByteArray ThermometerFrames::measurement(double celsius)
{
    // Apart from the two header bytes and the float at bytes 18 to 21, the frame stays zero.
    QByteArray frame(24, '\0');
    frame[0] = char(0x17);
    frame[1] = char(0x05);
    const float value = float(celsius);
    quint32 bits;
    // memcpy takes the float's bit pattern, and qToBigEndian then stores it most significant byte
    // first.
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, frame.data() + 18);
    return frame;
}

QByteArray ThermometerFrames::start()
{
    return command("0405020003");
}

QByteArray ThermometerFrames::stop()
{
    return command("0405010101");
}
