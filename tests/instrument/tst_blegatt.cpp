// Choosing the link's characteristics from a device's GATT services.
#include "BleFakeBackend.h"
#include "BleGatt.h"
#include "TestMain.h"

Q_DECLARE_METATYPE(QList<BleGatt::Service>)

namespace {
// Makes a 16-bit UUID through the fake backend, so rows can name services and characteristics by
// four hex digits.
QUuid u16(quint16 value)
{
    return BleFakeBackend::uuid16(value);
}

// Pairs a service UUID with its characteristics, each given as a UUID and an integer property
// mask.
BleGatt::Service service(const QUuid &uuid, const QList<BleCharacteristic> &characteristics)
{
    return {uuid, characteristics};
}
} // namespace

class BleGattTest : public QObject
{
    Q_OBJECT
private slots:
    void shortText_data()
    {
        QTest::addColumn<QUuid>("uuid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("linkService");
        QTest::newRow("16-bit FFE0") << u16(0xffe0) << "FFE0" << true;
        QTest::newRow("16-bit FFE5") << u16(0xffe5) << "FFE5" << true;
        QTest::newRow("16-bit FFE1") << u16(0xffe1) << "FFE1" << false;
        QTest::newRow("padded to four digits") << u16(0x0001) << "0001" << false;
        // shortText reduces a 128-bit UUID to its first field and drops four leading zeros:
        // 0000ffe0-… gives FFE0 even with a nonstandard tail, while 1234ffe0-… stays 1234FFE0.
        // isLinkService follows that text and is true here only for FFE0 and FFE5.
        QTest::newRow("128-bit beginning 0000FFE0")
            << QUuid("{0000ffe0-1234-5678-9abc-def012345678}") << "FFE0" << true;
        QTest::newRow("128-bit beginning 1234FFE0")
            << QUuid("{1234ffe0-0000-1000-8000-00805f9b34fb}") << "1234FFE0" << false;
    }
    void shortText()
    {
        QFETCH(QUuid, uuid);
        QFETCH(QString, text);
        QFETCH(bool, linkService);
        QCOMPARE(BleGatt::shortText(uuid), text);
        QCOMPARE(BleGatt::isLinkService(uuid), linkService);
    }

    void select_data()
    {
        QTest::addColumn<QList<BleGatt::Service>>("services");
        QTest::addColumn<bool>("ready");
        // Across the rows, state is one plus the number of qualifying characteristics found: none
        // gives 1, notify or write alone gives 2, one of each gives 3, and a third gives 4. Ready
        // also needs exactly one of each, as the two-notify row with state 3 shows.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("notify");
        QTest::addColumn<QString>("write");
        const QUuid wide("{0000ffe0-1234-5678-9abc-def012345678}");
        const QUuid wideNotify("{0000ffe1-1234-5678-9abc-def012345678}");
        const QUuid wideWrite("{0000ffe2-1234-5678-9abc-def012345678}");

        // Notify must be mask 16 exactly and write must be 12 exactly. Only characteristics inside
        // FFE0 or FFE5 services count, wherever those services sit in the list.
        QTest::newRow("one service, notify and write")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16}, {u16(0xffe2), 12}})}
            << true << 3 << "FFE1" << "FFE2";
        QTest::newRow("notify in FFE0, write in FFE5, other services around")
            << QList<BleGatt::Service>{service(u16(0x1800), {{u16(0x2a00), 2}}),
                                       service(u16(0xffe0), {{u16(0xffe4), 16}}),
                                       service(u16(0x180a), {{u16(0x2a29), 16}, {u16(0x2a24), 12}}),
                                       service(u16(0xffe5), {{u16(0xffe9), 12}})}
            << true << 3 << "FFE4" << "FFE9";
        QTest::newRow("128-bit service beginning 0000FFE0")
            << QList<BleGatt::Service>{service(wide, {{wideNotify, 16}, {wideWrite, 12}})}
            << true << 3 << "FFE1" << "FFE2";
        // The characteristics qualify by mask, but the service's short text is 1234FFE0, not a
        // link service, so nothing is counted.
        QTest::newRow("128-bit service beginning 1234FFE0")
            << QList<BleGatt::Service>{service(QUuid("{1234ffe0-0000-1000-8000-00805f9b34fb}"),
                                               {{u16(0xffe1), 16}, {u16(0xffe2), 12}})}
            << false << 1 << "" << "";
        QTest::newRow("notify with indicate is not exactly notify")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16 | 32}, {u16(0xffe2), 12}})}
            << false << 2 << "" << "FFE2";
        QTest::newRow("write with response alone is not exactly 12")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16}, {u16(0xffe2), 8}})}
            << false << 2 << "FFE1" << "";
        // Mask 30 matches neither 16 nor 12, so one characteristic cannot serve both roles.
        QTest::newRow("one characteristic doing everything counts for neither")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16 | 12 | 2}})}
            << false << 1 << "" << "";
        // When two characteristics qualify for one role, the later one in service order is
        // reported (FFE4 here), and the selection is not ready.
        QTest::newRow("two notify characteristics")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16}, {u16(0xffe2), 12}}),
                                       service(u16(0xffe5), {{u16(0xffe4), 16}})}
            << false << 4 << "FFE4" << "FFE2";
        QTest::newRow("two write characteristics")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16}, {u16(0xffe2), 12}}),
                                       service(u16(0xffe5), {{u16(0xffe9), 12}})}
            << false << 4 << "FFE1" << "FFE9";
        QTest::newRow("two notify and no write reach 3 but cannot write")
            << QList<BleGatt::Service>{service(u16(0xffe0), {{u16(0xffe1), 16}, {u16(0xffe4), 16}})}
            << false << 3 << "FFE4" << "";
        QTest::newRow("link service without characteristics")
            << QList<BleGatt::Service>{service(u16(0xffe0), {})} << false << 1 << "" << "";
        QTest::newRow("no services") << QList<BleGatt::Service>{} << false << 1 << "" << "";
    }
    void select()
    {
        QFETCH(QList<BleGatt::Service>, services);
        QFETCH(bool, ready);
        QFETCH(int, state);
        QFETCH(QString, notify);
        QFETCH(QString, write);
        const BleGatt::Selection chosen = BleGatt::select(services);
        QCOMPARE(chosen.ready(), ready);
        QCOMPARE(chosen.state(), state);
        // An unchosen role leaves a null UUID, shown as empty text so that it compares equal to
        // the rows' empty strings.
        const auto text = [](const QUuid &uuid) { return uuid.isNull() ? QString() : BleGatt::shortText(uuid); };
        QCOMPARE(text(chosen.notify.characteristic), notify);
        QCOMPARE(text(chosen.write.characteristic), write);
        // A ready selection must also record the link service each chosen characteristic came
        // from.
        if (ready) {
            QVERIFY(BleGatt::isLinkService(chosen.notify.service));
            QVERIFY(BleGatt::isLinkService(chosen.write.service));
        }
    }

    void walkIsLogged()
    {
        // The first note counts three services, yet only FFE0 and FFE5 are walked. Each chosen
        // characteristic is followed by a note of its notify or write permission.
        const QStringList expected{"Services: 3", "Service: FFE0", "Charact: FFE4", "具有通知权限；",
                                   "Service: FFE5", "Charact: FFE9", "具有写入权限；"};
        QCOMPARE(BleGatt::select(BleFakeBackend::serialLayout()).notes, expected);
    }
};

TOVREL_TEST_MAIN(BleGattTest)
#include "tst_blegatt.moc"
