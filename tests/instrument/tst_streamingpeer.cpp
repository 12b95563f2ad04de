// Peers that send without end, with no line end or random bytes: a driver left idle on such a peer
// keeps its memory flat and never aborts, and its calls fail within their reply limit (plus, after
// a failure, the one limit the link is given to fall quiet). An SCPI and a Modbus driver, each on
// its simulated logger over TCP.
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ40_N.h"
#include "ModbusSimModels.h"
#include "ScpiSim.h"
#include "SimEndpoint.h"
#include "TestMain.h"
#include "ToolComm.h"
#include "WorkerCall.h"

#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(SimEndpoint::Stream)

namespace {
constexpr int IdleMs = 10000;
constexpr int SettleMs = 2000;
constexpr qint64 GrowthLimit = 48 * 1024 * 1024;
constexpr int MarginMs = 1000; // thread start-up and a loaded machine

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// A driver opened on its simulated logger, and one request of it with the reply limit it waits.
struct Subject
{
    std::unique_ptr<SimEndpoint> peer;
    std::unique_ptr<Collection> driver;
    std::function<bool()> call;
    int limitMs = 0;

    Subject() = default;
    Subject(Subject &&) = default;

    bool open()
    {
        QString result;
        return driver->Open(ToolComm::networkKind(), peer->address(), QString::number(peer->port()), result);
    }
    // Runs the call on a worker as the pages do; -1 when it did not return at all.
    qint64 timedCall(bool &result)
    {
        QElapsedTimer timer;
        timer.start();
        const auto done = tovrel::test::callOnWorker<bool>(call, 3 * limitMs + 5000);
        if (!done.has_value())
            return -1;
        result = *done;
        return timer.elapsed();
    }
    ~Subject()
    {
        peer->setStream(SimEndpoint::Stream::Off);
        if (driver->IsOpen())
            driver->Close();
    }
};

Subject subject(const QString &kind)
{
    Subject s;
    if (kind == QLatin1String("SCPI")) {
        s.peer = std::make_unique<SimEndpoint>(ScpiSim::create(QStringLiteral("VQ20-NTC-V2")),
                                               SimEndpoint::Link::Tcp);
        auto *driver = new CollectionVQ20_NTC_V2;
        s.driver.reset(driver);
        s.call = [driver] { return driver->setLock(true); };
        s.limitMs = 3000;
    } else {
        s.peer = std::make_unique<SimEndpoint>(ModbusSim::vq40n(), SimEndpoint::Link::Tcp);
        auto *driver = new CollectionVQ40_N;
        s.driver.reset(driver);
        s.call = [driver] {
            QString version;
            return driver->getVersion(version);
        };
        s.limitMs = 1000;
    }
    return s;
}

void addRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimEndpoint::Stream>("stream");
    for (const QString kind : {QStringLiteral("SCPI"), QStringLiteral("Modbus")}) {
        QTest::newRow(qPrintable(kind + QStringLiteral(" no line end")))
            << kind << SimEndpoint::Stream::WithoutLineEnd;
        QTest::newRow(qPrintable(kind + QStringLiteral(" random bytes")))
            << kind << SimEndpoint::Stream::RandomBytes;
    }
}
} // namespace

class StreamingPeerTest : public QObject
{
    Q_OBJECT
private slots:
    void idleDriver_data() { addRows(); }
    void idleDriver()
    {
        QFETCH(QString, kind);
        QFETCH(SimEndpoint::Stream, stream);
        Subject s = subject(kind);
        QVERIFY(s.open());
        bool result = false;
        QVERIFY(s.timedCall(result) >= 0 && result); // the logger answers before it goes wrong

        // What streaming costs once (socket buffers filled, the allocator's and the sanitizer's
        // caches of freed memory) comes in the first moments, as fast as the machine lets it; flat
        // memory is judged from then on, where a driver that kept what it received would grow.
        s.peer->setStream(stream);
        QTest::qWait(SettleMs);
        const qint64 start = residentBytes();
        QVERIFY(start > 0);
        qint64 peak = start;
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < IdleMs) {
            QTest::qWait(100);
            peak = qMax(peak, residentBytes());
        }
        QVERIFY2(peak - start < GrowthLimit,
                 qPrintable(QStringLiteral("grew by %1 bytes").arg(peak - start)));

        // The next call, and one more after its failure.
        QList<qint64> took;
        for (int call = 0; call < 2; ++call) {
            result = true;
            took << s.timedCall(result);
            QVERIFY2(took.last() >= 0, "the call did not return");
            QVERIFY(!result);
            QVERIFY2(took.last() <= s.limitMs * (call + 1) + MarginMs,
                     qPrintable(QStringLiteral("took %1 ms").arg(took.last())));
        }
        qInfo("resident memory grew by %.1f MB at most; the calls took %lld and %lld ms",
              double(peak - start) / (1024 * 1024), took.at(0), took.at(1));
        QVERIFY(residentBytes() - start < GrowthLimit);
    }

    // A call already waiting for its reply when the peer starts to stream.
    void waitingCall_data() { addRows(); }
    void waitingCall()
    {
        QFETCH(QString, kind);
        QFETCH(SimEndpoint::Stream, stream);
        Subject s = subject(kind);
        QVERIFY(s.open());
        s.peer->setSilent(true);
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> done{false};
        bool result = true;
        QThread *worker = QThread::create([&] {
            result = s.call();
            done = true;
        });
        worker->start();
        QTest::qWait(s.limitMs / 4);
        s.peer->setStream(stream);
        QTRY_VERIFY_WITH_TIMEOUT(done, s.limitMs + MarginMs);
        const qint64 took = timer.elapsed();
        worker->wait();
        delete worker;
        QVERIFY(!result);
        QVERIFY2(took <= s.limitMs + MarginMs, qPrintable(QStringLiteral("took %1 ms").arg(took)));
        qInfo("the waiting call failed after %lld ms", took);
        s.peer->setSilent(false);
    }
};

TOVREL_TEST_MAIN(StreamingPeerTest)
#include "tst_streamingpeer.moc"
