// A register read's reply read once as bytes: registers high byte first, floats and doubles least
// significant byte first, as the simulator stores them; nothing read past the data.
#include "ModbusSimProtocol.h"
#include "RegisterReply.h"
#include "TestMain.h"

namespace {
// The data of a reply holding the registers 0x1234 and 0x5678, the float 21.5 (registers 2-3), the
// double -3.25 (registers 4-7) and the float 1000.125 (registers 8-9), stored by the simulator,
// not by the reader under test.
QByteArray storedData()
{
    ModbusSimProtocol store;
    store.setRegisters(0, {0x1234, 0x5678});
    store.setFloat(2, 21.5f);
    store.setDouble(4, -3.25);
    store.setFloat(8, 1000.125f);
    return store.bytes(0, 10);
}

double readAs(const RegisterReply &reply, const QString &kind, int at)
{
    if (kind == QLatin1String("u16"))
        return reply.u16(at);
    if (kind == QLatin1String("byte"))
        return reply.byte(at);
    if (kind == QLatin1String("f32"))
        return double(reply.f32(at));
    if (kind == QLatin1String("f32At"))
        return double(reply.f32At(at));
    if (kind == QLatin1String("f64"))
        return reply.f64(at);
    return reply.f64At(at);
}
} // namespace

class RegisterReplyTest : public QObject
{
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("value");
        QTest::newRow("first register") << "u16" << 0 << double(0x1234);
        QTest::newRow("second register") << "u16" << 1 << double(0x5678);
        QTest::newRow("high byte") << "byte" << 0 << double(0x12);
        QTest::newRow("low byte") << "byte" << 1 << double(0x34);
        QTest::newRow("second float") << "f32" << 1 << 21.5;
        QTest::newRow("second double") << "f64" << 1 << -3.25;
        QTest::newRow("fifth float") << "f32" << 4 << 1000.125;
        QTest::newRow("float at byte 16") << "f32At" << 16 << 1000.125;
        QTest::newRow("double at byte 8") << "f64At" << 8 << -3.25;
        QTest::newRow("register past the data") << "u16" << 10 << 0.0;
        QTest::newRow("byte past the data") << "byte" << 20 << 0.0;
        QTest::newRow("float cut by the end") << "f32At" << 17 << 0.0;
        QTest::newRow("double cut by the end") << "f64" << 2 << 0.0;
        QTest::newRow("negative register") << "u16" << -1 << 0.0;
        QTest::newRow("negative byte") << "f64At" << -8 << 0.0;
    }
    void values()
    {
        QFETCH(QString, kind);
        QFETCH(int, at);
        QFETCH(double, value);
        QCOMPARE(readAs(RegisterReply(storedData()), kind, at), value);
    }

    // A whole frame gives the bytes after address, function and byte count.
    void ofFrame()
    {
        const QByteArray frame = QByteArray::fromHex("010314") + storedData();
        const RegisterReply reply = RegisterReply::ofFrame(frame);
        QCOMPARE(reply.size(), 20);
        QCOMPARE(reply.data(), storedData());
        QCOMPARE(reply.bytes(18, 4), storedData().mid(18));
    }
};

TOVREL_TEST_MAIN(RegisterReplyTest)
#include "tst_registerreply.moc"
