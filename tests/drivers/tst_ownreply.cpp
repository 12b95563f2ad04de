// Every reply goes to its own request. A KV logger (a coefficient read and its bulk scan), a PN
// module, VQ Modbus loggers, SCPI loggers and a field with its reference input on their simulators,
// over TCP and a pty, while the peer answers a request late (in the next request's wait or in the
// pause before it), sends a stray byte while the driver waits, joins a late answer to the next one
// in one write, pads a reply or cuts it. Two calls of one form follow each other, A with the fault
// and then B: each returns its own answer or fails, B takes its prompt answer with its first
// request, and the log speaks of dropped bytes once for each piece that no request read. Named
// rows then stall, damage, prefix and split answers as the mended cases did.
//
// Then the same instruments answer in order while every reply may come late (before, across and
// after the limit and the pause), cut, split, joined, damaged, stalled, lost, with noise, a damaged
// copy of an earlier answer (in the wait or after its time-out) or the instrument's own address or
// an answer's head before or after it or in place of it, and the link is opened anew now and then:
// calls of several forms, none of which may return another call's answer or say it wrote what the
// logger never took; the tries lost are told by fault kind. A few calls a row
// here: OWNREPLY_SEED and OWNREPLY_CALLS set a longer run by hand (a SCPI row of 150 calls takes
// more than five minutes; QTEST_FUNCTION_TIMEOUT bounds the whole run).
#include "CalibrationDevices.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionPN5A.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ30.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ60.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "CategoryWarnings.h"
#include "Coefficients.h"
#include "Criteria.h"
#include "DriverRig.h"
#include "Field.h"
#include "FieldSim.h"
#include "ModbusPacing.h"
#include "MultiChannelSim.h"
#include "ModbusSimModels.h"
#include "PlainModbusSim.h"
#include "Vq60Sim.h"
#include "ScopedPacing.h"
#include "ScpiSim.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

using namespace tovrel::test;

namespace {

// One call and what it answered, as texts; false when it failed. `which` (0 or 1) picks the
// request's target, so that A's and B's answers differ where the instrument holds different values.
using Call = std::function<bool(Device &, int which, QStringList &answer)>;
using Setup = std::function<bool(Device &)>;

// The subjects but the field are loggers.
Collection &logger(Device &d)
{
    return static_cast<Collection &>(d);
}

struct Subject
{
    std::function<std::unique_ptr<SimProtocol>()> sim;
    std::function<std::unique_ptr<Device>()> driver;
    QString serialBaud;
    Setup setup;
    Call call;
    int limitMs = 3000; // the reply limit of the call's requests
    int lineMs = 0;     // added to the limit on a pty, for the reply's time on the line
    int owedMs = 0;     // where longer than the limit: the longest an answer is owed for
    bool retries = false; // the call tries again after a failed try
    // For the runs in order: the calls of other forms, and the shortest reply limit of all the
    // calls.
    QList<Call> others;
    int shortestLimitMs = 3000;
    bool lines = false; // a line protocol: noise carries no line end, a reply may be over-long
    int fields = 4;     // of the answer's line, where it is one
    bool sameAnswers = false; // every call gets the same answer (a scan of values that hold still)
    // Bytes that begin an answer of the instrument's own: the runs in order put them in front of a
    // whole answer (empty for a line protocol).
    QByteArray strayHead;
    // Where the last of `others` writes: how many writes the simulated logger has taken.
    std::function<int(SimProtocol &)> writesTaken;
};

QStringList coefficientTexts(const Struct_Channel &c)
{
    return {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4};
}

Call coefficientOf(const std::function<Struct_Channel(int which)> &make)
{
    return [make](Device &d, int which, QStringList &answer) {
        Struct_Channel c = make(which);
        if (!logger(d).GetCoefficient(c))
            return false;
        answer = coefficientTexts(c);
        return true;
    };
}

Struct_Channel withA(Struct_Channel c, const QString &a)
{
    c.B = c.C = c.D = c.R0 = c.A4 = c.B4 = QStringLiteral("0");
    c.A = a;
    return c;
}

Subject kvCoefficients()
{
    Subject s;
    s.sim = [] { return ModbusSim::kv40Rtd36(); };
    s.driver = [] { return std::make_unique<CollectionKV40_RTD_36CH>(); };
    s.serialBaud = QStringLiteral("9600");
    s.strayHead = QByteArrayLiteral("\x01\x03");
    s.call = coefficientOf([](int which) {
        return channel(quint32(2 + which), Vocabulary::Platinum, Vocabulary::PlatinumIts90, Vocabulary::FourWire,
                       Vocabulary::Celsius);
    });
    return s;
}

// A scan, its values as texts to the last digit.
bool scannedValues(Device &d, int, QStringList &answer)
{
    QList<double> values;
    if (!logger(d).ReadValues(values))
        return false;
    for (double value : values)
        answer << QString::number(value, 'g', 17);
    return true;
}

Subject kvBulkScan()
{
    Subject s = kvCoefficients();
    const auto pt = [](quint32 number) {
        return channel(number, Vocabulary::Platinum, Vocabulary::PlatinumIts90, Vocabulary::FourWire,
                       Vocabulary::Celsius);
    };
    s.setup = [pt](Device &d) { return logger(d).SetScanInfo(Vocabulary::Slow, 1.0, {pt(1), pt(36)}); };
    s.call = scannedValues;
    s.sameAnswers = true;
    // One second, on a pty and the 293 bytes of the block at 9600 baud.
    s.limitMs = 1000;
    s.lineMs = 293 * 10 * 1000 / 9600;
    s.retries = true;
    return s;
}

QStringList channelTexts(const QList<Struct_Channel> &channels)
{
    QStringList texts;
    for (const Struct_Channel &c : channels)
        texts << QString::number(c.Number) << c.Type << c.Range << c.Wire << c.Unit << c.Parameter1
              << c.Parameter2;
    return texts;
}

// The whole channel set-up: on the modules, the code-block reads that take a reply of any length.
bool readSetup(Device &d, int, QStringList &answer)
{
    QList<Struct_Channel> channels;
    if (!logger(d).GetChannel(channels))
        return false;
    answer = channelTexts(channels);
    return true;
}

// The KV logger in order: coefficients of consecutive channels and the bulk scan, two forms.
Subject kvInOrder()
{
    Subject s = kvCoefficients();
    const Subject scan = kvBulkScan();
    s.setup = scan.setup;
    s.others = {scan.call};
    s.shortestLimitMs = scan.limitMs;
    s.lineMs = scan.lineMs;
    return s;
}

Subject pn5aCoefficients()
{
    Subject s;
    s.sim = [] { return ModbusSim::createMultiChannel(QStringLiteral("PN5A")); };
    s.driver = [] { return std::make_unique<CollectionPN5A>(); };
    s.serialBaud = QStringLiteral("9600");
    s.strayHead = QByteArrayLiteral("\x01\x03");
    s.call = coefficientOf([](int which) {
        return channel(quint32(2 + which), Vocabulary::Thermistor, Vocabulary::ThermistorRt, Vocabulary::Auto,
                       Vocabulary::Celsius);
    });
    return s;
}

Subject vq90Coefficients()
{
    Subject s;
    const auto rt = [](int which) {
        return channel(quint32(105 + which), Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::FourWire,
                       Vocabulary::Celsius);
    };
    s.sim = [] { return ModbusSim::vq90(false); };
    s.driver = [] { return std::make_unique<CollectionVQ90_NTC>(); };
    s.serialBaud = QStringLiteral("9600");
    s.strayHead = QByteArrayLiteral("\x01\x03");
    // The two channels hold different coefficients.
    s.setup = [rt](Device &d) {
        return logger(d).SetCoefficient(withA(rt(0), QStringLiteral("1.5"))) &&
               logger(d).SetCoefficient(withA(rt(1), QStringLiteral("2.5")));
    };
    s.call = coefficientOf(rt);
    return s;
}

Subject scpiCoefficients()
{
    Subject s;
    const auto ntc = [](int which) {
        return channel(quint32(2 + which), Vocabulary::Thermistor, QString(), QString(), QString());
    };
    s.sim = [] {
        auto state = ScpiSim::newState(QStringLiteral("VQ20-NTC-V2"));
        for (int i = 0; i < state->channelCount(); ++i)
            state->channels[i].ntcCoefficients = {1.0 + i, 2.0 + i, 3.0 + i, 4.0 + i};
        return ScpiSim::create(QStringLiteral("VQ20-NTC-V2"), state);
    };
    s.driver = [] { return std::make_unique<CollectionVQ20_NTC_V2>(); };
    s.serialBaud = QStringLiteral("19200");
    s.call = coefficientOf(ntc);
    s.lines = true;
    return s;
}

// A scan of eight channels, one query: its values hold still, so a call that takes the rest of an
// earlier line (its first value without its first digits) shows it.
Subject scpiScan()
{
    Subject s = scpiCoefficients();
    s.sim = [] {
        auto state = ScpiSim::newState(QStringLiteral("VQ20-NTC-V2"));
        for (int i = 0; i < state->channelCount(); ++i) {
            state->channels[i].open = true;
            state->channels[i].value = 21.1 + 0.1 * i;
        }
        return ScpiSim::create(QStringLiteral("VQ20-NTC-V2"), state);
    };
    s.call = scannedValues;
    s.setup = [](Device &d) {
        QList<Struct_Channel> channels;
        for (quint32 number = 1; number <= 8; ++number)
            channels << channel(number, QString(), QString(), QString(), QString());
        return logger(d).SetScanInfo(Vocabulary::Fast, 1.0, channels);
    };
    s.fields = 8;
    s.sameAnswers = true;
    return s;
}

// The VQ80 reads a channel's coefficients with queries of its own reader; the channels hold
// different ones.
Subject vq80Coefficients()
{
    Subject s;
    const auto rtd = [](int which) {
        return channel(quint32(2 + which), Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90,
                       Vocabulary::FourWire, Vocabulary::Celsius);
    };
    s.sim = [] { return ScpiSim::create(QStringLiteral("VQ80")); };
    s.driver = [] { return std::make_unique<CollectionVQ80>(); };
    s.serialBaud = QStringLiteral("9600");
    s.setup = [rtd](Device &d) {
        for (int which = 0; which < 6; ++which) {
            Struct_Channel c = withA(rtd(which), QString::number(1.5 + which));
            c.Parameter1 = QStringLiteral("1KΩ");
            c.Parameter2 = QStringLiteral("0.5");
            if (!logger(d).SetCoefficient(c))
                return false;
        }
        return true;
    };
    s.call = coefficientOf(rtd);
    s.others = {readSetup};
    s.limitMs = 4000;
    s.shortestLimitMs = 4000;
    s.lines = true;
    s.fields = 6;
    return s;
}

// The VQ80's triggered scan: the acknowledgement of "SCAN:ONE", then the scan line.
Subject vq80Scan()
{
    Subject s = vq80Coefficients();
    s.sim = [] {
        auto state = ScpiSim::newState(QStringLiteral("VQ80"));
        state->settings[QStringLiteral("scan")] = QStringLiteral("0");
        for (int i = 0; i < 2; ++i) {
            state->channels[i].open = true;
            state->channels[i].value = 20.5 + i;
        }
        return ScpiSim::create(QStringLiteral("VQ80"), state);
    };
    s.setup = [](Device &d) {
        QList<Struct_Channel> channels;
        for (quint32 number = 1; number <= 2; ++number)
            channels << channel(number, Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90, Vocabulary::FourWire,
                                Vocabulary::Celsius);
        return logger(d).SetScanInfo(Vocabulary::Fast, 1.0, channels);
    };
    s.call = scannedValues;
    s.others = {};
    s.sameAnswers = true;
    // A trigger unacknowledged owes its scan line for twice the scan of two channels and 5 s.
    s.owedMs = 9000;
    return s;
}

// The VQ80 writes a channel's coefficients, its excitation last, each setting in up to three
// tries; a call that says so has had every setting acknowledged.
Subject vq80Setting()
{
    Subject s = vq80Coefficients();
    s.call = [](Device &d, int which, QStringList &answer) {
        Struct_Channel c = withA(channel(quint32(2 + which), Vocabulary::ResistanceSensor, Vocabulary::PlatinumIts90,
                                         Vocabulary::FourWire, Vocabulary::Celsius),
                                 QString::number(1.5 + which));
        c.Parameter1 = QStringLiteral("1KΩ");
        c.Parameter2 = QStringLiteral("0.5");
        if (!logger(d).SetCoefficient(c))
            return false;
        answer << QStringLiteral("written");
        return true;
    };
    s.others = {};
    s.sameAnswers = true;
    return s;
}

// The VQ60 reads a channel's record in short frames of its own; its two channels hold different
// ones. Its scan is a register read.
Subject vq60Records()
{
    Subject s;
    const auto record = [](int which) {
        return channel(quint32(1 + which % 2), QString(), QString(), QString(), QString());
    };
    s.sim = [] { return ModbusSim::vq60(); };
    s.driver = [] { return std::make_unique<CollectionVQ60>(); };
    s.serialBaud = QStringLiteral("9600");
    s.setup = [record](Device &d) { return logger(d).SetScanInfo(QString(), 1.0, {record(0), record(1)}); };
    s.call = coefficientOf(record);
    s.others = {scannedValues};
    s.lineMs = 60;
    s.strayHead = QByteArrayLiteral("\x04\x0b");
    return s;
}

// The VQ60 in order: its records read, its scan, and a record written, which says it is written
// only after its acknowledgement and is then checked on the logger itself.
Subject vq60InOrder()
{
    Subject s = vq60Records();
    s.others << [](Device &d, int, QStringList &answer) {
        Struct_Channel c = channel(2, Vocabulary::Thermistor, Vocabulary::ThermistorRt, QString(), QString());
        c.A = QStringLiteral("0.0011");
        c.B = QStringLiteral("0.00023");
        c.C = QStringLiteral("8.9e-08");
        c.D = QStringLiteral("1e-10");
        if (!logger(d).SetCoefficient(c))
            return false;
        answer << QStringLiteral("written");
        return true;
    };
    s.writesTaken = [](SimProtocol &sim) { return dynamic_cast<Vq60Sim &>(sim).recordWrites(); };
    return s;
}

// The VQ30's coefficient blocks of channels of their own values, read by the plain reader, which
// takes an answer of any length.
Subject vq30InOrder()
{
    Subject s;
    const auto its90 = [](int which) {
        Struct_Channel c = channel(quint32(1 + which), Vocabulary::Platinum, QStringLiteral("ITS90"),
                                   Vocabulary::FourWire, Vocabulary::Celsius);
        c.Parameter1 = QStringLiteral("内部补偿");
        c.Parameter2 = QStringLiteral("12.5");
        return c;
    };
    s.sim = [] { return ModbusSim::vq30(); };
    s.driver = [] { return std::make_unique<CollectionVQ30>(); };
    s.serialBaud = QStringLiteral("9600");
    s.setup = [its90](Device &d) {
        for (int which = 0; which < 6; ++which) {
            Struct_Channel c = its90(which);
            c.R0 = QString::number(100 + which);
            c.A = QStringLiteral("0.0039083");
            c.B = QStringLiteral("-5.775e-7");
            c.C = QStringLiteral("0");
            c.A4 = QStringLiteral("1e-5");
            c.B4 = QStringLiteral("-2e-6");
            if (!logger(d).SetCoefficient(c))
                return false;
        }
        return true;
    };
    s.call = coefficientOf(its90);
    s.strayHead = QByteArrayLiteral("\x01\x03");
    return s;
}

// The first-generation VQ20-NTC-V1.1: its scan of two blocks and its coefficients, CRC high byte
// first, by the plain reader.
Subject vq20v1InOrder()
{
    Subject s;
    const auto ntc = [](int which) {
        return channel(quint32(1 + which), Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::TwoWire,
                       Vocabulary::Celsius);
    };
    s.sim = [] { return ModbusSim::vq20v1(); };
    s.driver = [] { return std::make_unique<CollectionVQ20_NTC_V1_1>(); };
    s.serialBaud = QStringLiteral("9600");
    s.setup = [](Device &d) {
        return logger(d).SetScanInfo(Vocabulary::Fast, 1.0,
                                     {channel(3, Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::TwoWire,
                                              Vocabulary::Ohm),
                                      channel(5, Vocabulary::Thermistor, QStringLiteral("R(T)"), Vocabulary::TwoWire,
                                              Vocabulary::Celsius)});
    };
    s.call = scannedValues;
    s.others = {coefficientOf(ntc)};
    s.sameAnswers = true;
    s.strayHead = QByteArrayLiteral("\x01\x03");
    return s;
}

// A furnace with a reference input: the reference's reading through it (as a calibration reads
// its standard), its stability and its identity, three forms of one line reader.
Subject fieldReads()
{
    Subject s;
    s.sim = [] {
        auto state = FieldSim::newState(CalibrationDevices::DryR);
        {
            QMutexLocker lock(&state->mutex);
            state->setTemperature(150.02);
        }
        return FieldSim::create(CalibrationDevices::DryR, state);
    };
    s.driver = [] { return CalibrationDevices::createField(CalibrationDevices::DryR); };
    s.serialBaud = QStringLiteral("9600");
    s.call = [](Device &d, int, QStringList &answer) {
        Criteria reference(&static_cast<Field &>(d));
        double t = 0;
        if (!reference.ReadTemp(t))
            return false;
        answer << QString::number(t, 'g', 17);
        return true;
    };
    const Call stability = [](Device &d, int, QStringList &answer) {
        bool stable = false;
        if (!static_cast<Field &>(d).GetStable(stable))
            return false;
        answer << (stable ? QStringLiteral("stable") : QStringLiteral("moving"));
        return true;
    };
    const Call identity = [](Device &d, int, QStringList &answer) {
        QString id;
        if (!static_cast<Field &>(d).GetID(id))
            return false;
        answer << id;
        return true;
    };
    s.others = {stability, identity};
    s.lines = true;
    s.sameAnswers = true;
    return s;
}

// The VQ80 in order: its coefficient queries, its set-up and its triggered scan, whose
// acknowledgement and scan line may come late.
Subject vq80InOrder()
{
    Subject s = vq80Coefficients();
    const Subject scan = vq80Scan();
    s.sim = scan.sim;
    s.setup = [coefficients = s.setup, scanSetup = scan.setup](Device &d) {
        return coefficients(d) && scanSetup(d);
    };
    s.others = {readSetup, scan.call};
    return s;
}

Subject pn5aInOrder()
{
    Subject s = pn5aCoefficients();
    s.others = {readSetup};
    return s;
}

Subject vq90InOrder()
{
    Subject s = vq90Coefficients();
    s.others = {readSetup};
    return s;
}

Subject scpiInOrder()
{
    Subject s = scpiCoefficients();
    s.others = {readSetup};
    return s;
}

// What the peer does to A's reply.
enum class Fault {
    StrayThenLate, // a stray byte while A waits; A's answer comes in B's wait
    Late,          // A's answer comes in the wait of the next request
    LateInPause,   // A's answer comes after A ended and before B begins
    Joined,        // A's answer leaves in one write with the next answer
    Padded,        // two bytes follow A's answer in the same write
    Cut,           // only the first half of A's answer leaves
};

// Every reply leaves this long after its request, so that a late answer timed to land just after
// the next request is written comes before that request's own answer.
constexpr int ReplyDelayMs = 100;
// How long after the next request is written a late answer lands.
constexpr int IntoWaitMs = 40;
// The pause the tests set between the tries of a request.
constexpr int RetryPauseMs = 100;

// The "dropped" lines of the protocol layers' logs while this lives.
std::unique_ptr<CategoryWarnings> droppedLines()
{
    return std::make_unique<CategoryWarnings>([](QtMsgType, const QString &, const QString &text) {
        return text.startsWith(QLatin1String("dropped"));
    });
}

// The faults of one reply in a run in order, drawn in the simulator's thread: late by one of the
// delays that matter (just before the limit, across it, in the pause, into the retry, late in the
// window), cut, split, joined to the next, noise in the wait (random bytes or a copy of an
// answer's start), after the reply or in place of an over-long line; a frame damaged, stray bytes
// in front of a whole answer, a stall of up to two limits after which the answers held behind it
// leave back to back. Most replies are prompt. Returns the kind of fault drawn.
const char *armRandomFault(SimEndpoint &peer, QRandomGenerator &random, const Subject &subject,
                           const QByteArray &answerStart, const QList<QByteArray> &answers, int longestReply,
                           int limitMs)
{
    peer.setChunking(0, 0);
    const auto noise = [&] {
        if (random.bounded(2) == 0)
            return answerStart;
        QByteArray bytes;
        for (int n = 1 + int(random.bounded(8)); n > 0; --n) {
            const char byte = char(random.bounded(256));
            bytes.append(subject.lines && byte == '\n' ? '\r' : byte);
        }
        return bytes;
    };
    // Each fault drawn is logged, so that a wrong answer can be traced to the faults before it.
    const int pick = int(random.bounded(100));
    if (pick < 5) {
        const QList<int> delays{limitMs - 40,
                                limitMs + 30,
                                limitMs + RetryPauseMs / 2,
                                limitMs + RetryPauseMs + 40,
                                limitMs * 3 / 2,
                                int(random.bounded(limitMs * 3 / 2))};
        const int delay = delays.at(int(random.bounded(delays.size())));
        qDebug("fault: the next reply %d ms late", delay);
        peer.delayNextReply(delay);
        return "late";
    }
    if (pick < 8) {
        qDebug("fault: the next reply cut");
        peer.cutNextReply();
        return "cut";
    }
    if (pick < 12) {
        // The pieces of the longest reply leave within half the limit: an instrument in order answers
        // the requests after it only once it is done, and a reply that takes longer to send than its
        // window pushes their answers past their own windows.
        const int gapMs = int(random.bounded(3)) * 20;
        const int bytes = qMax(1 + int(random.bounded(12)), longestReply * gapMs / qMax(1, limitMs / 2) + 1);
        qDebug("fault: the next reply in pieces of %d bytes, %d ms apart", bytes, gapMs);
        peer.setChunking(bytes, gapMs);
        return "split";
    }
    if (pick < 14) {
        // Held for the next reply, but never past the late window of its own request.
        const int atMostMs = 1 + int(random.bounded(quint32(limitMs)));
        qDebug("fault: the next reply joined to the one after it, or alone after %d ms", atMostMs);
        peer.joinNextReply(atMostMs);
        return "joined";
    }
    if (pick < 19 && !subject.lines) {
        const QByteArray bytes = noise();
        const int afterMs = int(random.bounded(limitMs));
        qDebug("fault: %s %d ms into the wait", bytes.toHex(' ').constData(), afterMs);
        peer.strayDuringNextWait(bytes, afterMs);
        return "noise";
    }
    if (pick < 19) {
        // A line has no check: noise that comes in front of a line in time, or between its bytes,
        // is part of it, and its value is wrong though the line is the request's own. So noise
        // comes in the first half of a wait whose answer comes after the limit: noise and the late
        // line are one line, which may only pay the debt.
        const QByteArray bytes = noise();
        const int afterMs = int(random.bounded(quint32(limitMs / 2)));
        const int delay = limitMs + 30 + int(random.bounded(quint32(limitMs / 2)));
        qDebug("fault: %s %d ms into the wait, the reply %d ms late", bytes.toHex(' ').constData(),
               afterMs, delay);
        peer.strayDuringNextWait(bytes, afterMs);
        peer.delayNextReply(delay);
        return "noise";
    }
    if (pick < 21) {
        const QByteArray bytes = noise();
        qDebug("fault: %s after the next reply", bytes.toHex(' ').constData());
        peer.padNextReply(bytes);
        return "padded";
    }
    if (pick < 22 && subject.lines) {
        qDebug("fault: an over-long line in place of the next reply");
        peer.injectGarbage(QByteArray(Device::ReceiveCap + 10, '7') + "\r\n");
        return "over-long";
    }
    if (pick < 25 && !subject.lines) {
        qDebug("fault: the next reply damaged");
        peer.damageNextReply();
        return "damaged";
    }
    if (pick < 28 && !subject.lines) {
        // Stray bytes in front of a whole answer, in its write: a line would take them in.
        const QByteArray bytes = noise();
        qDebug("fault: %s in front of the next reply", bytes.toHex(' ').constData());
        peer.prefixNextReply(bytes);
        return "stray before";
    }
    if (pick < 31) {
        // The instrument stalls; the answers held behind this one leave back to back after it.
        const int delay = limitMs + int(random.bounded(quint32(limitMs)));
        qDebug("fault: a stall, the next reply %d ms late and the ones after it back to back", delay);
        peer.delayNextReply(delay);
        return "stall";
    }
    // A copy of one of the instrument's answers, its check no longer holding: it proves nothing
    // about whose answer it is.
    const auto damagedCopy = [&] {
        QByteArray copy = answers.at(int(random.bounded(answers.size())));
        copy[copy.size() - 1] = char(copy.back() ^ 0x5a);
        return copy;
    };
    if (pick < 33 && !subject.lines && !answers.isEmpty()) {
        const QByteArray copy = damagedCopy();
        const int afterMs = int(random.bounded(quint32(limitMs / 2)));
        qDebug("fault: a damaged copy %s %d ms into the wait", copy.toHex(' ').constData(), afterMs);
        peer.strayDuringNextWait(copy, afterMs);
        return "damaged copy";
    }
    if (pick < 35 && !subject.lines && !answers.isEmpty()) {
        // After the try's time-out, in the pause or the next wait; the answer after it, within its
        // window.
        const QByteArray copy = damagedCopy();
        const int afterMs = limitMs + 20 + int(random.bounded(quint32(RetryPauseMs + 60)));
        const int delay = afterMs + 20 + int(random.bounded(quint32(limitMs / 2)));
        qDebug("fault: a damaged copy %s %d ms after the request, the reply %d ms late",
               copy.toHex(' ').constData(), afterMs, delay);
        peer.strayDuringNextWait(copy, afterMs);
        peer.delayNextReply(delay);
        return "damaged after time-out";
    }
    if (pick < 37) {
        qDebug("fault: the next reply lost");
        peer.dropNextReply();
        return "lost";
    }
    if (pick < 39 && !subject.strayHead.isEmpty()) {
        // The instrument's address, or an answer's head, in front of a whole answer.
        const QByteArray head = subject.strayHead.left(1 + int(random.bounded(subject.strayHead.size())));
        qDebug("fault: %s in front of the next reply", head.toHex(' ').constData());
        peer.prefixNextReply(head);
        return "stray head";
    }
    if (pick < 41 && !subject.lines) {
        // Bytes in place of the answer, which never comes: they may have been it, damaged.
        const QByteArray bytes = noise();
        qDebug("fault: %s in place of the next reply", bytes.toHex(' ').constData());
        peer.injectGarbage(bytes);
        return "junk";
    }
    return "none";
}

// The kinds of fault drawn for the replies, in the order of the requests.
struct FaultTally
{
    QMutex mutex;
    QStringList kinds;

    void add(const char *kind)
    {
        QMutexLocker lock(&mutex);
        kinds << QString::fromLatin1(kind);
    }
    // The first fault drawn for the requests from `from` on, "none" where there was none.
    QString firstFrom(int from)
    {
        QMutexLocker lock(&mutex);
        for (int i = from; i < kinds.size(); ++i) {
            if (kinds.at(i) != QLatin1String("none"))
                return kinds.at(i);
        }
        return QStringLiteral("none");
    }
    int size()
    {
        QMutexLocker lock(&mutex);
        return int(kinds.size());
    }
    // How often each fault was drawn.
    QMap<QString, int> drawn()
    {
        QMutexLocker lock(&mutex);
        QMap<QString, int> counts;
        for (const QString &kind : qAsConst(kinds))
            ++counts[kind];
        return counts;
    }
};

// Counts by fault kind for the log: "cut 2, late 1".
QString countsText(const QMap<QString, int> &counts)
{
    QStringList text;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        text << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return text.join(QStringLiteral(", "));
}

// How the simulator answers `request`, asked directly while it has no request under way.
QByteArray answerTo(SimProtocol &sim, const QByteArray &request)
{
    QByteArray input = request;
    const QList<SimExchange> exchanges = sim.take(input);
    return exchanges.isEmpty() ? QByteArray() : exchanges.first().reply;
}

// The start of an answer: the noise that copies it (address, function and count, or a line's
// first character).
QByteArray answerStart(const QByteArray &answer, bool lines)
{
    return answer.left(lines ? 1 : 3);
}

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The cases the rule mends, each a fixture of its own.
enum class Named {
    Chained,             // every answer comes just after the next request
    NoiseLikeStart,      // bytes like an answer's start in A's wait, A's answer in B's
    LineBegun,           // A's line begins in its wait and ends after it
    OverLong,            // A's line runs past the receive buffer
    CodeBlocksAfterLate, // a coefficient read's late frame, then the code-block reads
    Reopened,            // A's answer comes after the link was closed and opened again
    Trickled,            // A's answer comes a byte at a time and is whole only after its window
    Released,            // A's and B's answers leave back to back after a stall, in C's wait
    Damaged,             // A's answer damaged (its check fails), the answers after it good
    StrayBefore,         // a stray byte in front of A's whole answer
    LateLine,            // A's answer comes in B's wait
    RestLate,            // A's line: its first byte in its wait, its rest 3 s after its window
    DamagedCopy,         // a damaged copy of A's answer in B's wait, B's answer after it
    DamagedAfterTimeOut, // B times out; a damaged copy of A's answer, then B's answer, come later
    StrayAddress,        // the instrument's address in front of A's whole answer
    StrayReadHead,       // 01 03 in front of A's whole answer
    StrayShortHead,      // a short answer's head, 04 0B, in front of A's whole record
    ShortLength,         // A's record with its length byte reading a short answer's
    LineLost,            // the scan line of A's first trigger never comes
    LateAcknowledgement, // A's first trigger is acknowledged, and its scan line sent, after its limit
    TwoLost,             // the answers to the first two tries of A's last setting never come
    RefusedAfterSilence, // A's triggers go unanswered, B's are refused with an error line
    Junk,                // bytes that begin no answer in place of A's, then A asked again
    DamagedThenStall,    // a damaged copy early in B's wait, B's answer late in its window
};

} // namespace

Q_DECLARE_METATYPE(Subject)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Named)

class OwnReplyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        changePacing([](Pacing &p) { p.retryPauseMs = RetryPauseMs; });
        changePacing([](ModbusPacing &p) {
            p.blockRetryPauseMs = RetryPauseMs;
            p.scanGapMs = 0;
        });
    }

    void ownAnswers_data()
    {
        QTest::addColumn<Subject>("subject");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<Fault>("fault");
        const QList<QPair<const char *, Subject>> subjects{{"KV40-RTD-36CH coefficients", kvCoefficients()},
                                                           {"KV40-RTD-36CH bulk scan", kvBulkScan()},
                                                           {"PN5A coefficients", pn5aCoefficients()},
                                                           {"VQ90 coefficients", vq90Coefficients()},
                                                           {"VQ20-NTC-V2 coefficients", scpiCoefficients()}};
        const QList<QPair<const char *, Fault>> faults{{"stray byte, late", Fault::StrayThenLate},
                                                       {"late", Fault::Late},
                                                       {"late in the pause", Fault::LateInPause},
                                                       {"joined", Fault::Joined},
                                                       {"padded", Fault::Padded},
                                                       {"cut", Fault::Cut}};
        for (const auto &subject : subjects) {
            for (const auto &fault : faults) {
                for (const SimEndpoint::Link link : {SimEndpoint::Link::Tcp, SimEndpoint::Link::Pty}) {
                    QTest::addRow("%s, %s, %s", subject.first, fault.first,
                                  link == SimEndpoint::Link::Tcp ? "tcp" : "pty")
                        << subject.second << link << fault.second;
                }
            }
        }
    }
    void ownAnswers()
    {
        QFETCH(Subject, subject);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(Fault, fault);
        DriverRig<Device, SimProtocol> rig(subject.sim(), link, subject.driver(), subject.serialBaud);
        SimEndpoint &peer = *rig.peer.endpoint;
        QVERIFY(rig.open());
        Device &d = *rig.driver;
        if (subject.setup)
            QVERIFY(rig.call<bool>([&] { return subject.setup(d); }));

        // The answers and request counts of A and B with nothing going wrong.
        QStringList own[2];
        int requests[2];
        for (int which : {0, 1}) {
            peer.clearLog();
            QVERIFY(rig.call<bool>([&] { return subject.call(d, which, own[which]); }));
            requests[which] = rig.requests().size();
        }
        QVERIFY2(own[0] != own[1] || subject.retries, "A and B must be told apart by their answers");

        peer.setReplyDelay(ReplyDelayMs);
        // The instrument answers one request after another: no reply overtakes a late one.
        peer.setInOrder(true);
        // The late answer lands this long after A's first request: after its limit and, where A
        // tries again, its pause, just after the next request is written.
        const int limit = subject.limitMs + (link == SimEndpoint::Link::Pty ? subject.lineMs : 0);
        const int late = limit + (subject.retries ? RetryPauseMs : 0) + IntoWaitMs;
        switch (fault) {
        case Fault::StrayThenLate:
            peer.strayDuringNextWait(QByteArray(1, '\0'), ReplyDelayMs / 2);
            peer.delayNextReply(late);
            break;
        case Fault::Late:
            peer.delayNextReply(late);
            break;
        case Fault::LateInPause:
            // Before A's next try where it tries again; else while the test waits before B.
            peer.delayNextReply(limit + (subject.retries ? RetryPauseMs / 2 : ReplyDelayMs));
            break;
        case Fault::Joined:
            peer.joinNextReply();
            break;
        case Fault::Padded:
            peer.padNextReply(QByteArrayLiteral("\x5a\x5a"));
            break;
        case Fault::Cut:
            peer.cutNextReply();
            break;
        }
        const auto dropped = droppedLines();
        peer.clearLog();
        QStringList answer;
        QElapsedTimer a;
        a.start();
        const bool answeredA = rig.call<bool>([&] { return subject.call(d, 0, answer); });
        const qint64 aMs = a.elapsed();
        const int requestsA = rig.requests().size();
        if (answeredA)
            QCOMPARE(answer, own[0]);
        // A padded answer is whole: it is taken at once.
        if (fault == Fault::Padded) {
            QVERIFY(answeredA);
            QCOMPARE(requestsA, requests[0]);
        }
        // Where A tries again, its next try's prompt answer is its own.
        if (subject.retries && fault != Fault::Cut)
            QVERIFY(answeredA);
        if (fault == Fault::LateInPause && !subject.retries)
            QThread::msleep(2 * ReplyDelayMs + IntoWaitMs);

        peer.clearLog();
        answer.clear();
        QElapsedTimer b;
        b.start();
        const bool answeredB = rig.call<bool>([&] { return subject.call(d, 1, answer); });
        const qint64 bMs = b.elapsed();
        const QStringList lines = dropped->lines();
        qInfo("A %s in %lld ms with %d requests; B %s in %lld ms; %d dropped lines%s%s",
              answeredA ? "answered" : "failed", aMs, requestsA, answeredB ? "answered" : "failed", bMs,
              int(lines.size()), lines.isEmpty() ? "" : ": ", qPrintable(lines.join(QStringLiteral(" | "))));
        if (fault == Fault::Cut) {
            // A's answer begun stays owed up to its end, which B's answer completes: B may lose its
            // tries, never take A's answer, and a call after A's late window answers.
            if (answeredB)
                QCOMPARE(answer, own[1]);
            QThread::msleep(limit + RetryPauseMs);
            answer.clear();
            QVERIFY(rig.call<bool>([&] { return subject.call(d, 1, answer); }));
            QCOMPARE(answer, own[1]);
            return;
        }
        QVERIFY(answeredB);
        QCOMPARE(answer, own[1]);
        QCOMPARE(rig.requests().size(), requests[1]);
        // The late answer or the padding, dropped and logged.
        QVERIFY(!lines.isEmpty());
    }

    void namedCases_data()
    {
        QTest::addColumn<Subject>("subject");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<Named>("named");
        const QList<std::tuple<const char *, Subject, Named, bool>> rows{
            {"late by one try after another, KV40-RTD-36CH coefficients", kvCoefficients(), Named::Chained,
             true},
            {"late by one try after another, PN5A coefficients", pn5aCoefficients(), Named::Chained, true},
            {"noise like an answer's start, then the late answer, PN5A", pn5aCoefficients(),
             Named::NoiseLikeStart, true},
            {"a printable byte, then the late answer, VQ20-NTC-V2", scpiCoefficients(), Named::NoiseLikeStart,
             true},
            {"a line begun in the wait, VQ20-NTC-V2", scpiCoefficients(), Named::LineBegun, true},
            {"a line longer than the buffer, VQ20-NTC-V2", scpiCoefficients(), Named::OverLong, false},
            {"a code-block read after a late coefficient frame, PN5A", pn5aInOrder(),
             Named::CodeBlocksAfterLate, true},
            {"an answer across a close and an open, PN5A", pn5aCoefficients(), Named::Reopened, true},
            {"a scan line begun in the wait, VQ20-NTC-V2", scpiScan(), Named::LineBegun, true},
            {"a scan line longer than the buffer, VQ20-NTC-V2", scpiScan(), Named::OverLong, false},
            {"a scan answer across a close and an open, VQ20-NTC-V2", scpiScan(), Named::Reopened, true},
            {"a line whole only after its window, VQ20-NTC-V2", scpiCoefficients(), Named::Trickled, true},
            {"two answers back to back after a stall, KV40-RTD-36CH coefficients", kvCoefficients(),
             Named::Released, true},
            {"two answers back to back after a stall, PN5A coefficients", pn5aCoefficients(), Named::Released,
             true},
            {"a damaged answer, then good ones, KV40-RTD-36CH coefficients", kvCoefficients(), Named::Damaged,
             true},
            {"a damaged answer, then good ones, KV40-RTD-36CH bulk scan", kvBulkScan(), Named::Damaged, true},
            {"a damaged answer, then good ones, VQ90 coefficients", vq90Coefficients(), Named::Damaged, true},
            {"a stray byte in front of a whole answer, PN5A", pn5aCoefficients(), Named::StrayBefore, true},
            {"a stray byte in front of a whole answer, KV40-RTD-36CH bulk scan", kvBulkScan(),
             Named::StrayBefore, true},
            {"a stray byte in front of a short answer, VQ60", vq60Records(), Named::StrayBefore, true},
            {"a query's late line, VQ80", vq80Coefficients(), Named::LateLine, true},
            {"a line's rest 3 s after its window, VQ20-NTC-V2", scpiCoefficients(), Named::RestLate, true},
            {"a damaged copy of the last answer in the wait, KV40-RTD-36CH coefficients", kvCoefficients(),
             Named::DamagedCopy, true},
            {"a damaged copy of the last answer in the wait, PN5A coefficients", pn5aCoefficients(),
             Named::DamagedCopy, true},
            {"a damaged copy of the last answer in the wait, VQ90 coefficients", vq90Coefficients(),
             Named::DamagedCopy, true},
            {"a damaged copy of the last answer after a time-out, KV40-RTD-36CH coefficients", kvCoefficients(),
             Named::DamagedAfterTimeOut, true},
            {"a damaged copy of the last answer after a time-out, PN5A coefficients", pn5aCoefficients(),
             Named::DamagedAfterTimeOut, true},
            {"the address in front of a whole answer, PN5A coefficients", pn5aCoefficients(), Named::StrayAddress,
             true},
            {"01 03 in front of a whole answer, PN5A coefficients", pn5aCoefficients(), Named::StrayReadHead, true},
            {"the address in front of a whole answer, KV40-RTD-36CH bulk scan", kvBulkScan(), Named::StrayAddress,
             true},
            {"04 0B in front of a whole record, VQ60", vq60Records(), Named::StrayShortHead, true},
            {"a record whose length byte reads 04, VQ60", vq60Records(), Named::ShortLength, false},
            {"the trigger after a lost scan line, VQ80", vq80Scan(), Named::LineLost, false},
            {"a trigger acknowledged after its limit, VQ80", vq80Scan(), Named::LateAcknowledgement, false},
            {"a line longer than the buffer, Brasel-R and its reference", fieldReads(), Named::OverLong, false},
            {"a setting whose first two answers are lost, VQ80", vq80Setting(), Named::TwoLost, false},
            {"triggers refused after unanswered ones, VQ80", vq80Scan(), Named::RefusedAfterSilence, false},
            {"junk in place of a record, then the record again, VQ60", vq60Records(), Named::Junk, true},
            {"junk in place of an answer, then the same read, PN5A coefficients", pn5aCoefficients(), Named::Junk,
             true},
            {"junk in place of an answer, then the same read, KV40-RTD-36CH bulk scan", kvBulkScan(),
             Named::Junk, true},
            {"a damaged copy, then the answer late in its window, KV40-RTD-36CH coefficients", kvCoefficients(),
             Named::DamagedThenStall, true},
            {"a damaged copy, then the answer late in its window, PN5A coefficients", pn5aCoefficients(),
             Named::DamagedThenStall, true},
            {"a damaged copy, then the answer late in its window, VQ90 coefficients", vq90Coefficients(),
             Named::DamagedThenStall, true},
            {"another record's damaged copy, then the record late in its window, VQ60", vq60Records(),
             Named::DamagedThenStall, true}};
        for (const auto &row : rows) {
            for (const SimEndpoint::Link link : {SimEndpoint::Link::Tcp, SimEndpoint::Link::Pty}) {
                if (link == SimEndpoint::Link::Pty && !std::get<3>(row))
                    continue;
                QTest::addRow("%s, %s", std::get<0>(row), link == SimEndpoint::Link::Tcp ? "tcp" : "pty")
                    << std::get<1>(row) << link << std::get<2>(row);
            }
        }
    }
    void namedCases()
    {
        QFETCH(Subject, subject);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(Named, named);
        DriverRig<Device, SimProtocol> rig(subject.sim(), link, subject.driver(), subject.serialBaud);
        SimEndpoint &peer = *rig.peer.endpoint;
        QVERIFY(rig.open());
        Device &d = *rig.driver;
        if (subject.setup)
            QVERIFY(rig.call<bool>([&] { return subject.setup(d); }));
        // Calls 0 to 2 read channels 2 to 4; call 3 is the subject's other form.
        QList<Call> kinds;
        for (int which = 0; which < 3; ++which)
            kinds <<
                [subject, which](Device &c, int, QStringList &a) { return subject.call(c, which, a); };
        kinds << subject.others;
        QList<QStringList> own;
        QList<int> ownRequests;
        QByteArray start;
        int firstReply = 0;
        QByteArray firstAnswer; // of call 0's first request
        for (const Call &call : qAsConst(kinds)) {
            own << QStringList();
            peer.clearLog();
            QVERIFY(rig.call<bool>([&] { return call(d, 0, own.last()); }));
            ownRequests << int(peer.log().size());
            if (start.isEmpty()) {
                firstAnswer = answerTo(*rig.peer.sim, peer.log().first().request);
                start = answerStart(firstAnswer, subject.lines);
                firstReply = int(firstAnswer.size());
            }
        }
        // A copy of call 0's first answer whose check no longer holds.
        QByteArray damagedCopy = firstAnswer;
        damagedCopy[damagedCopy.size() - 1] = char(damagedCopy.back() ^ 0x5a);
        QVERIFY(subject.sameAnswers || (own.at(0) != own.at(1) && own.at(1) != own.at(2)));

        const int limit = subject.limitMs + (link == SimEndpoint::Link::Pty ? subject.lineMs : 0);
        const int lateByOne = limit + RetryPauseMs + 40;
        // The faults of the first replies, by their number from 1.
        QMap<int, std::function<void(SimEndpoint &)>> script;
        // Or, where set, the fault armed before every reply.
        std::function<void(SimEndpoint &)> everyReply;
        QList<int> calls{0, 1};
        switch (named) {
        case Named::Chained:
            for (int n = 1; n <= 6; ++n)
                script[n] = [lateByOne](SimEndpoint &p) { p.delayNextReply(lateByOne); };
            calls = {0, 1, 2, 0};
            break;
        case Named::NoiseLikeStart:
            script[1] = [start, limit](SimEndpoint &p) {
                p.strayDuringNextWait(start, 50);
                p.delayNextReply(limit + 40);
            };
            break;
        case Named::LineBegun:
            // Its first character before the limit, the rest after it.
            script[1] = [limit](SimEndpoint &p) {
                p.delayNextReply(limit - 150);
                p.splitNextReply(1, 300);
            };
            break;
        case Named::OverLong:
            // The end of the line, which reads like a coefficient line, comes after the driver has
            // given up on it.
            script[1] = [fields = subject.fields](SimEndpoint &p) {
                QByteArray tail = "9.0E+00";
                for (int field = 1; field < fields; ++field)
                    tail += ",9.0E+00";
                tail += "\r\n";
                p.injectGarbage(QByteArray(Device::ReceiveCap + 50, '7') + tail);
                p.splitNextReply(Device::ReceiveCap + 50, 300);
            };
            break;
        case Named::CodeBlocksAfterLate:
            for (int n = 1; n <= 3; ++n)
                script[n] = [lateByOne](SimEndpoint &p) { p.delayNextReply(lateByOne); };
            calls = {0, 3, 3};
            break;
        case Named::Reopened:
            // The call has one try: its answer comes after the link has been opened anew, within
            // its late window.
            script[1] = [limit](SimEndpoint &p) { p.delayNextReply(limit + limit / 2); };
            break;
        case Named::Trickled:
            // Its first byte at once, its last a second after its window; B's answer follows it and
            // comes in C's wait, within B's window.
            script[1] = [gapMs = (2 * limit + 1000) / qMax(1, firstReply)](SimEndpoint &p) {
                p.setChunking(1, gapMs);
            };
            script[2] = [](SimEndpoint &p) { p.setChunking(0, 0); };
            calls = {0, 1, 2};
            break;
        case Named::Released:
            // A and B time out; both answers leave, in order, just after C is written.
            script[1] = [limit](SimEndpoint &p) { p.delayNextReply(2 * limit + IntoWaitMs); };
            calls = {0, 1, 2};
            break;
        case Named::Damaged:
            script[1] = [](SimEndpoint &p) { p.damageNextReply(); };
            break;
        case Named::StrayBefore:
            script[1] = [](SimEndpoint &p) { p.prefixNextReply(QByteArrayLiteral("\xa5")); };
            break;
        case Named::LateLine:
            script[1] = [limit](SimEndpoint &p) { p.delayNextReply(limit + IntoWaitMs); };
            break;
        case Named::RestLate:
            // Its first byte 100 ms before A's limit, its rest 3 s after A's window ends; the answers
            // after it follow it in order.
            script[1] = [limit](SimEndpoint &p) {
                p.delayNextReply(limit - 100);
                p.splitNextReply(1, limit + 100 + 3000);
            };
            calls = {0, 1, 2, 0, 1};
            break;
        case Named::DamagedCopy:
            // In B's first wait: the damaged copy at once, B's own answer after it.
            script[ownRequests.at(0) + 1] = [damagedCopy](SimEndpoint &p) {
                p.strayDuringNextWait(damagedCopy, 30);
                p.delayNextReply(300);
            };
            calls = {0, 1, 2};
            break;
        case Named::DamagedThenStall:
            // The damaged copy ends B's try at once. B's answer begins before its window ends, the
            // window B's whole limit would have opened: after the window the early end opened.
            script[ownRequests.at(0) + 1] = [damagedCopy, late = 2 * subject.limitMs - 400](SimEndpoint &p) {
                p.strayDuringNextWait(damagedCopy, 30);
                p.delayNextReply(late);
            };
            calls = {0, 1, 2};
            break;
        case Named::DamagedAfterTimeOut:
            // B's first try times out; the damaged copy comes in the wait after it, B's own answer
            // 100 ms later, within its window.
            script[ownRequests.at(0) + 1] = [damagedCopy, lateByOne](SimEndpoint &p) {
                p.strayDuringNextWait(damagedCopy, lateByOne);
                p.delayNextReply(lateByOne + 100);
            };
            calls = {0, 1, 2};
            break;
        case Named::StrayAddress:
            script[1] = [](SimEndpoint &p) { p.prefixNextReply(QByteArrayLiteral("\x01")); };
            break;
        case Named::StrayReadHead:
            script[1] = [](SimEndpoint &p) { p.prefixNextReply(QByteArrayLiteral("\x01\x03")); };
            break;
        case Named::StrayShortHead:
            script[1] = [](SimEndpoint &p) { p.prefixNextReply(QByteArrayLiteral("\x04\x0b")); };
            break;
        case Named::ShortLength: {
            QByteArray shortened = firstAnswer;
            shortened[0] = '\x04';
            script[1] = [shortened](SimEndpoint &p) { p.injectGarbage(shortened); };
            break;
        }
        case Named::LineLost:
            // The acknowledgement alone: the sent scan line is lost.
            script[1] = [](SimEndpoint &p) { p.injectGarbage(QByteArrayLiteral("SET OK\r\n")); };
            calls = {0, 0};
            break;
        case Named::LateAcknowledgement:
            script[1] = [limit](SimEndpoint &p) { p.delayNextReply(limit + IntoWaitMs); };
            calls = {0, 0};
            break;
        case Named::RefusedAfterSilence:
            script[1] = [](SimEndpoint &p) { p.dropNextReply(); };
            script[2] = [](SimEndpoint &p) { p.dropNextReply(); };
            script[3] = [](SimEndpoint &p) { p.injectGarbage(QByteArrayLiteral("ERROR\r\n")); };
            script[4] = [](SimEndpoint &p) { p.injectGarbage(QByteArrayLiteral("ERROR\r\n")); };
            calls = {0, 1};
            break;
        case Named::Junk:
            script[1] = [](SimEndpoint &p) { p.injectGarbage(QByteArrayLiteral("\x01\x01\x01\x01\x01")); };
            calls = {0, 0};
            break;
        case Named::TwoLost: {
            const auto lost = std::make_shared<std::atomic<int>>(0);
            everyReply = [lost](SimEndpoint &p) {
                const QList<SimLogEntry> log = p.log();
                if (!log.isEmpty() && log.last().request.startsWith("TEMP:RES:EXCI") && ++*lost <= 2)
                    p.dropNextReply();
            };
            calls = {0, 1};
            break;
        }
        }
        const auto replies = std::make_shared<std::atomic<int>>(0);
        peer.setInOrder(true);
        peer.repeatFault(1, [replies, script, everyReply](SimEndpoint &p) {
            if (everyReply)
                everyReply(p);
            else if (const auto arm = script.value(++*replies))
                arm(p);
        });
        QStringList answered;
        QList<int> sent;
        QList<FailureKind> kindsFailed;
        for (int call : qAsConst(calls)) {
            if (named == Named::Reopened && !answered.isEmpty()) {
                QVERIFY(rig.call<bool>([&] { return d.Close(); }));
                QString result;
                QVERIFY2(rig.open(result), qPrintable(result));
            }
            QStringList answer;
            peer.clearLog();
            const bool done = rig.call<bool>([&] { return kinds.at(call)(d, 0, answer); }, 120000);
            kindsFailed << d.lastFailure().kind;
            sent << int(peer.log().size());
            answered << (done ? QStringLiteral("answered") : QStringLiteral("failed"));
            if (done)
                QCOMPARE(answer, own.at(call));
        }
        peer.repeatFault(0, {});
        qInfo("calls %s", qPrintable(answered.join(QStringLiteral(", "))));
        // The last call is answered: the answers before its own, each within its window or while a
        // younger one's lasts, pay their debts in turn and it takes its own answer after them.
        if (named == Named::Trickled || named == Named::Released || named == Named::LateLine ||
            named == Named::RestLate || named == Named::DamagedCopy || named == Named::OverLong ||
            named == Named::DamagedThenStall)
            QCOMPARE(answered.last(), QStringLiteral("answered"));
        // A damaged answer fails its try at once, and junk in its place at the limit; the request
        // still owes its answer, as the damaged one may have been it: a call that tries again takes
        // the next answer with one request more; else the next call, though it asks the same,
        // waits out the doubtful debt and is answered with its first request.
        const bool spoilt = named == Named::Damaged || named == Named::Junk;
        if (spoilt && subject.retries) {
            QCOMPARE(answered.first(), QStringLiteral("answered"));
            QCOMPARE(sent.first(), ownRequests.at(calls.first()) + 1);
        } else if (spoilt) {
            QCOMPARE(answered, (QStringList{QStringLiteral("failed"), QStringLiteral("answered")}));
            QCOMPARE(sent.last(), ownRequests.at(calls.last()));
        }
        // A retry takes the answer that comes in its wait: the trigger after a lost scan line or a
        // late acknowledgement, and the third try of a setting whose first two answers were lost,
        // succeed; the scan line a late acknowledgement heralds is owed, never the next scan.
        if (named == Named::LineLost || named == Named::TwoLost || named == Named::LateAcknowledgement)
            QVERIFY(!answered.contains(QStringLiteral("failed")));
        // An error line answers the trigger it refuses, never as the scan line an unanswered trigger
        // before it would have drawn: both triggers are refused.
        if (named == Named::RefusedAfterSilence) {
            QCOMPARE(sent.last(), 2);
            QCOMPARE(kindsFailed.last(), FailureKind::Refused);
        }
        // A record whose length byte reads a short answer's is no answer: the call fails.
        if (named == Named::ShortLength)
            QCOMPARE(answered.first(), QStringLiteral("failed"));
        // The answer behind the stray bytes is taken, with the call's first request.
        if (named == Named::StrayBefore || named == Named::StrayAddress || named == Named::StrayReadHead ||
            named == Named::StrayShortHead) {
            QCOMPARE(answered.first(), QStringLiteral("answered"));
            QCOMPARE(sent.first(), ownRequests.at(calls.first()));
        }
        // A try lost to an answer that never came costs no more than the time its answer was owed.
        QThread::msleep(qMax(limit, subject.owedMs) + RetryPauseMs);
        QStringList answer;
        QVERIFY(rig.call<bool>([&] { return kinds.at(1)(d, 0, answer); }));
        QCOMPARE(answer, own.at(1));
    }

    void inOrder_data()
    {
        QTest::addColumn<Subject>("subject");
        QTest::addColumn<SimEndpoint::Link>("link");
        QTest::addColumn<quint32>("seed");
        const QList<QPair<const char *, Subject>> subjects{{"KV40-RTD-36CH", kvInOrder()},
                                                           {"PN5A", pn5aInOrder()},
                                                           {"VQ90", vq90InOrder()},
                                                           {"VQ20-NTC-V2", scpiInOrder()},
                                                           {"VQ80", vq80InOrder()},
                                                           {"VQ60", vq60InOrder()},
                                                           {"VQ30", vq30InOrder()},
                                                           {"VQ20-NTC-V1.1", vq20v1InOrder()},
                                                           {"Brasel-R and its reference", fieldReads()}};
        // Each subject draws its own faults, from the seed plus its place in the list (one series for
        // both links): with one seed for all, a short run gives every subject the same few faults.
        quint32 seed = quint32(fromEnvironment("OWNREPLY_SEED", 51));
        for (const auto &subject : subjects) {
            for (const SimEndpoint::Link link : {SimEndpoint::Link::Tcp, SimEndpoint::Link::Pty}) {
                QTest::addRow("%s, %s", subject.first, link == SimEndpoint::Link::Tcp ? "tcp" : "pty")
                    << subject.second << link << seed;
            }
            ++seed;
        }
    }
    void inOrder()
    {
        QFETCH(Subject, subject);
        QFETCH(SimEndpoint::Link, link);
        QFETCH(quint32, seed);
        const int calls = fromEnvironment("OWNREPLY_CALLS", 6);
        DriverRig<Device, SimProtocol> rig(subject.sim(), link, subject.driver(), subject.serialBaud);
        SimEndpoint &peer = *rig.peer.endpoint;
        QVERIFY(rig.open());
        Device &d = *rig.driver;
        if (subject.setup)
            QVERIFY(rig.call<bool>([&] { return subject.setup(d); }));

        // Each call's own answer and its requests, with nothing going wrong: channels 2 to 7, then
        // the calls of the other forms.
        QList<Call> kinds;
        for (int which = 0; which < 6; ++which)
            kinds <<
                [subject, which](Device &c, int, QStringList &a) { return subject.call(c, which, a); };
        kinds << subject.others;
        QList<QStringList> own;
        QList<int> requests;
        QByteArray start;
        int longestReply = 0;
        QList<QByteArray> answers; // the instrument's framed answers, for damaged copies

        for (const Call &call : qAsConst(kinds)) {
            own << QStringList();
            peer.clearLog();
            QVERIFY(rig.call<bool>([&] { return call(d, 0, own.last()); }));
            requests << int(rig.requests().size());
            for (const SimLogEntry &entry : peer.log()) {
                const QByteArray reply = answerTo(*rig.peer.sim, entry.request);
                if (start.isEmpty())
                    start = answerStart(reply, subject.lines);
                longestReply = qMax(longestReply, int(reply.size()));
                if (!subject.lines && !reply.isEmpty())
                    answers << reply;
            }
        }

        const int lineMs = link == SimEndpoint::Link::Pty ? subject.lineMs : 0;
        const int limit = subject.shortestLimitMs + lineMs;
        // The faults are drawn in the simulator's thread, which may still answer a request of the
        // close after this function has ended.
        const auto faults = std::make_shared<QRandomGenerator>(seed);
        QRandomGenerator draws(seed ^ 0x5eed);
        const auto tally = std::make_shared<FaultTally>();
        peer.setInOrder(true);
        peer.repeatFault(1, [faults, tally, subject, start, answers, longestReply, limit](SimEndpoint &p) {
            tally->add(armRandomFault(p, *faults, subject, start, answers, longestReply, limit));
        });
        peer.clearLog();
        // The tries each kind of fault cost: the requests of a call beyond those of a clean one,
        // given to the first fault drawn for its replies.
        QMap<QString, int> lost;
        QStringList wrong;
        int failed = 0;
        int reopened = 0;
        int cleanRequests = 0;
        for (int n = 0; n < calls; ++n) {
            if (draws.bounded(40) == 0) {
                // The link closed and opened anew while answers may be under way. An opening whose
                // requests lost their answers owes them: the next attempt waits out their time. Each
                // attempt is several requests, any of which may draw a fault that fails it, so a few
                // attempts in a row may fail; a link that can never be opened again fails them all.
                rig.call<bool>([&] { return d.Close(); });
                ++reopened;
                QString result;
                bool opened = false;
                for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
                    if (attempt > 0)
                        QThread::msleep(limit + RetryPauseMs);
                    opened = rig.open(result);
                }
                if (!opened)
                    QFAIL(qPrintable(QStringLiteral("opening anew failed: ") + result));
            }
            const int kind = int(draws.bounded(kinds.size()));
            qDebug("call %d, kind %d", n, kind);
            QStringList answer;
            const int sentBefore = int(peer.log().size());
            const int drawnBefore = tally->size();
            const bool writes = subject.writesTaken && kind == kinds.size() - 1;
            const int writesBefore = writes ? subject.writesTaken(*rig.peer.sim) : 0;
            const bool answered = rig.call<bool>([&] { return kinds.at(kind)(d, 0, answer); }, 120000);
            if (answered && writes && subject.writesTaken(*rig.peer.sim) == writesBefore)
                wrong << QStringLiteral("call %1 said it wrote, and the logger took no write").arg(n);
            const int extra = int(peer.log().size()) - sentBefore - (answered ? requests.at(kind) : 0);
            if (extra > 0)
                lost[tally->firstFrom(drawnBefore)] += extra;
            if (answered) {
                if (answer != own.at(kind))
                    wrong << QStringLiteral("call %1 of kind %2 answered %3 instead of %4")
                                 .arg(n)
                                 .arg(kind)
                                 .arg(answer.join(QLatin1Char(' ')), own.at(kind).join(QLatin1Char(' ')));
                cleanRequests += requests.at(kind);
            } else {
                ++failed;
                // A caller gives a failing instrument a moment, as the runs do between their scans.
                QThread::msleep(draws.bounded(quint32(limit)));
            }
        }
        peer.repeatFault(0, {});
        const int sent = int(peer.log().size());
        qInfo("seed %u: %d calls, %d failed, %d reopenings; %d requests where %d would do: %d tries lost",
              seed, calls, failed, reopened, sent, cleanRequests, sent - cleanRequests);
        qInfo("faults drawn: %s; tries lost by fault: %s", qPrintable(countsText(tally->drawn())),
              qPrintable(countsText(lost)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }
};

TOVREL_TEST_MAIN(OwnReplyTest)
#include "tst_ownreply.moc"
