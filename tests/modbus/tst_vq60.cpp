// The VQ60 driver against the simulated VQ60 over a pty and over a Bluetooth LE link on the fake
// Bluetooth stack: opening, scans, settings, clock, the channel records in their short frames,
// and the logger's record files.
#include "BleFakeBackend.h"
#include "CategoryWarnings.h"
#include "CollectionVQ60.h"
#include "ModbusRig.h"
#include "ModbusSimModels.h"
#include "RecordImport.h"
#include "TestMain.h"
#include "Vocabulary.h"
#include "Vq60Sim.h"

#include <QRandomGenerator>

using namespace tovrel::test;

// Runs CollectionVQ60 against the Vq60Sim model inside a ModbusRig. Each test builds a fresh rig,
// alters the simulator's registers or records before or after openClean, calls the driver through
// run, and closes last. Between those steps it compares the driver's results, the hex requests
// logged by the endpoint, and what the simulator stored. The helpers build channel records and
// framed short answers the way the logger does, and failedReads gathers driver warnings so tests
// can count reads that failed. overBluetooth feeds the same simulator from BleFakeBackend instead
// of the pty. recordFiles checks CSV imports with no link at all.
Q_DECLARE_METATYPE(QList<double>)

namespace {
// Short names for the vocabulary strings that the data rows and expectations repeat.
const QString Celsius = Vocabulary::Celsius;
const QString Auto = Vocabulary::Automatic;
const QString Platinum = Vocabulary::Platinum;
const QString Thermistor = Vocabulary::Thermistor;
const QString Thermocouple = Vocabulary::Thermocouple;

struct Vq60Rig : ModbusRig<CollectionVQ60, Vq60Sim>
{
    // A rig preset with the VQ60 simulator from ModbusSim::vq60.
    Vq60Rig()
        : ModbusRig(ModbusSim::vq60())
    {
    }
    // Channel 1 holds its record, or none (its read is answered short).
    void holdRecord(bool present)
    {
        // Copies the whole record and flips only its presence, so kind, text, date and
        // coefficients stay as the simulator had them.
        Vq60Record record = sim()->record(1);
        record.present = present;
        sim()->setRecord(1, record);
    }
};

QByteArray framed(const QByteArray &body)
{
    // The leading length byte counts the body plus the trailing exclusive-or byte, which covers
    // the length byte and the body. A four-byte body gives length 5 and a six-byte frame.
    QByteArray frame = QByteArray(1, char(body.size() + 1)) + body;
    return frame + char(Vq60Sim::xorOf(frame));
}

// A record answer for channel 1 as the simulated logger gives it.
QByteArray recordAnswer(const Vq60Record &r, quint8 channel = 1)
{
    // The body is command 0x0b, the channel, kind, characteristic, text and date, then each
    // coefficient converted by DoubleToHex, then the trailer.
    QByteArray body =
        QByteArray::fromHex("0b") + char(channel) + char(r.kind) + char(r.characteristic) + r.text + r.date;
    for (double value : r.coefficients)
        body += QByteArray::fromHex(Collection::DoubleToHex(value).toLatin1());
    return framed(body + r.trailer);
}

Struct_Channel recordChannel(const QString &type, const QString &range, const QList<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'g', 17);
    // Every record channel is number 1 with wire Auto and unit Celsius.
    return withCoefficients(channel(1, type, range, Auto, Celsius), texts);
}

// Translates a driver message the way the driver does, so expected texts match in any language.
constexpr auto vq60Text = &driverText<CollectionVQ60>;

// The lines of the short-frame reads that failed: their wait ran out, or their answer was damaged.
CategoryWarnings failedReads()
{
    // Keeps only lines of the tovrel.modbus category that start with the driver's read-failure
    // text.
    return CategoryWarnings([](QtMsgType, const QString &category, const QString &text) {
        return category == QLatin1String("tovrel.modbus") && text.startsWith(QStringLiteral("读取失败"));
    });
}

// On channel `number`, a thermistor record written over a record the logger holds, then the
// channel's record read and written where it holds none (the short answer); whether each call
// succeeded, and whether the logger stored the first write and nothing after it.
QList<bool> writeAndReadShort(ModbusRig<CollectionVQ60, Vq60Sim> &rig, quint32 number)
{
    Struct_Channel written = recordChannel(Thermistor, "R(T)", {1.5e-3, 2.5e-4, 3.5e-7, 4.5e-10});
    written.Number = number;
    Vq60Record record = rig.sim()->record(int(number));
    record.present = true;
    rig.sim()->setRecord(int(number), record);
    // Records the write count first, so that stored means exactly one write happened.
    const int writes = rig.sim()->recordWrites();
    const bool write = rig.run([&](auto &d) { return d.SetCoefficient(written); });
    const bool stored = rig.sim()->recordWrites() == writes + 1;
    record = rig.sim()->record(int(number));
    record.present = false;
    rig.sim()->setRecord(int(number), record);
    Struct_Channel read = written;
    // A sentinel: A stays "7" only if the read succeeded without touching the channel, as a short
    // answer should.
    read.A = QStringLiteral("7");
    const bool readShort = rig.run([&](auto &d) { return d.GetCoefficient(read); }) && read.A == "7";
    const bool writeShort = rig.run([&](auto &d) { return d.SetCoefficient(written); });
    // The last element is true only if neither the short read nor the second write added a stored
    // write.
    return {write, stored, readShort, writeShort, rig.sim()->recordWrites() == writes + 1};
}
} // namespace

class Vq60Test : public QObject
{
    Q_OBJECT
private slots:
    void openProbesAndIdentifies()
    {
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        QCOMPARE(rig.openResult, QStringLiteral("VQ60P00001"));
        QCOMPARE(rig.driver->deviceAddress(), QStringLiteral("01"));
        // The probe goes to address 00 and reads one register at 0x0016. Identification then reads
        // five registers from 0x0001 at the address found, 01.
        QCOMPARE(rig.openRequests, QStringList({"000300160001641F", hexWithCrc("010300010005")}));
        QCOMPARE(rig.driver->GetSettingMask(), QList<bool>({true, false, false, false, false, true}));
        QString defaultBaud;
        // Only 115200 is listed, yet the default reported is 9600.
        QCOMPARE(rig.driver->GetBaudRateList(defaultBaud), QStringList{"115200"});
        QCOMPARE(defaultBaud, QStringLiteral("9600"));
        QVERIFY(rig.close());
    }

    void openFails_data()
    {
        QTest::addColumn<int>("exceptionAt");
        addOpenFailureColumns();
        // Rows add the injected reply, the expected message and the request count; the first two
        // refuse with exception code 2 at the register named.
        QTest::newRow("probe refused") << 0x0016 << QByteArray() << "Address Error" << 1;
        QTest::newRow("identification refused") << 0x0001 << QByteArray() << "ID Error" << 2;
        // A valid reply with one data byte names no address: nothing more may be sent.
        QTest::newRow("probe without address")
            << 0 << withCrc(QByteArray::fromHex("01030101")) << "Address Error" << 1;
    }
    void openFails()
    {
        QFETCH(int, exceptionAt);
        QFETCH(int, requests);
        Vq60Rig rig;
        // exceptionAt 0 sets no exception. That row relies on its injected reply instead.
        rig.sim()->setException(quint16(exceptionAt), exceptionAt ? 2 : 0);
        rig.expectOpenFailsAsRowSays();
        // The address may remain set only in rows that reached identification, the second request.
        QVERIFY(rig.driver->deviceAddress().isEmpty() || requests == 2);
        // Polls until the driver reports closed.
        QTRY_VERIFY(!rig.driver->IsOpen());
    }

    void scanOfOneOrTwoChannels_data()
    {
        QTest::addColumn<QList<quint32>>("numbers");
        QTest::addColumn<QList<double>>("values");
        // Channels are given as 2, 1, but values come back in channel order. Channel 3 does not
        // exist and yields an empty list.
        QTest::newRow("both") << QList<quint32>{2, 1}
                              << QList<double>{Vq60Sim::channelValue(1), Vq60Sim::channelValue(2)};
        QTest::newRow("second only") << QList<quint32>{2} << QList<double>{Vq60Sim::channelValue(2)};
        QTest::newRow("no such channel") << QList<quint32>{3} << QList<double>();
    }
    void scanOfOneOrTwoChannels()
    {
        QFETCH(QList<quint32>, numbers);
        QFETCH(QList<double>, values);
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        QList<Struct_Channel> channels;
        for (quint32 number : numbers)
            channels << channel(number, Platinum, "ITS90", Auto, Celsius);
        QVERIFY(rig.run([&](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, channels); }));
        // Prefilled with 99.0 so that the compares prove each call replaced the list's content.
        QList<double> read{99.0};
        QVERIFY(rig.run([](auto &d) { return d.StartScan(); }));
        QVERIFY(rig.run([&](auto &d) { return d.ReadOneScan(read); }));
        QCOMPARE(read, values);
        QVERIFY(rig.run([&](auto &d) { return d.ReadValues(read); }));
        QCOMPARE(read, values);
        // Even with one channel, the last request reads twelve registers from 0x004B.
        QCOMPARE(rig.requests().last(), hexWithCrc("0103004B000C"));
        // An empty channel list is refused.
        QVERIFY(!rig.run([](auto &d) { return d.SetScanInfo(Vocabulary::Standard, 1.0, {}); }));
        QVERIFY(rig.close());
    }

    void settingsAndClock()
    {
        Vq60Rig rig;
        // The high byte 0x0f is the filtering value, so 15 is expected.
        rig.sim()->setRegisters(0x0015, {0x0f00});
        QVERIFY(rig.openClean());
        // Neither a baud rate nor the network settings: they stay as they were.
        QCOMPARE(rig.systemInfo("kept"),
                 QStringList({"VQ60P00001", "0105", "01", "kept", "kept", "kept", "kept", "15"}));
        // High byte 0x10 gives 16.
        rig.sim()->setRegisters(0x0015, {0x1000});
        QString filtering;
        QVERIFY(!rig.run([&](auto &d) { return d.getFiltering(filtering); })); // index 16 is past the list

        QString message;
        // A one-digit address "5" is refused, while "05" below is accepted.
        QVERIFY(!rig.run([&](auto &d) { return d.SetSystemInfo("5", "", "", "", "", "3", message); }));
        QCOMPARE(message, vq60Text("设置失败，请检查设备连接。"));
        QVERIFY(rig.run([&](auto &d) { return d.SetSystemInfo("05", "", "", "", "", "15", message); }));
        QCOMPARE(message, vq60Text("设置成功，重启后生效。"));
        // Filtering 15 lands in the high byte of 0x0015 and address 05 in the high byte of 0x0016,
        // the register the probe reads.
        QCOMPARE(rig.sim()->registers(0x0015, 2), QVector<quint16>({0x0f00, 0x0500}));

        // Traced: 0x18 = 24, 03, 05, 0x0e = 14, 07, 09 carry 2024-03-05 14:07:09 to register
        // 0x0020.
        rig.expectClock(0x0020, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "1803050e0709",
                        QDateTime(QDate(2300, 1, 1), QTime(0, 0)));
        QVERIFY(rig.close());
    }

    void channelRecordsRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<double>>("values"); // A, B, C, D, R0, A4, B4 as far as given
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("stored"); // coefficients in the record
        // The last three columns are the stored kind, the stored characteristic code and how many
        // coefficients the record keeps.
        QTest::newRow("ITS90") << Platinum << "ITS90"
                               << QList<double>{-2.5e-4, 1.5e-6, -3.25e-9, 0, 100.0, 1e-5, -2e-6} << 1 << 1
                               << 6;
        QTest::newRow("PT100") << Platinum << "PT100" << QList<double>{0, 0, 0, 0, 100.0} << 1 << 2 << 1;
        QTest::newRow("CVD") << Platinum << "CVD" << QList<double>{3.9083e-3, -5.775e-7, -4.183e-12, 0, 100.0}
                             << 1 << 3 << 4;
        QTest::newRow("R(T)") << Thermistor << "R(T)" << QList<double>{1.1e-3, 2.3e-4, 8.9e-8, 1e-10} << 2
                              << 1 << 4;
        QTest::newRow("K") << Thermocouple << "K" << QList<double>() << 3 << 5 << 0;
        QTest::newRow("S") << Thermocouple << "S" << QList<double>{1.0, 2.0, 3.0, 4.0} << 3 << 9 << 4;
    }
    void channelRecordsRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, range);
        QFETCH(QList<double>, values);
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(int, stored);
        Vq60Rig rig;
        const Vq60Record before = rig.sim()->record(1);
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(recordChannel(type, range, values)); }));
        const Vq60Record after = rig.sim()->record(1);
        QCOMPARE(int(after.kind), kind);
        QCOMPARE(int(after.characteristic), code);
        QCOMPARE(after.coefficients.size(), stored);
        // Text, date and the trailing bytes of the record read before go back unchanged.
        QCOMPARE(after.text, before.text);
        QCOMPARE(after.date, before.date);
        QCOMPARE(after.trailer, before.trailer);
        // The record read comes first: length 03, command 0B, channel 01, and 03 ^ 0B ^ 01 = 09 as
        // its check byte.
        QCOMPARE(rig.requests().first(), QStringLiteral("030B0109"));
        if (range == QLatin1String("K")) // 4 + 11 + 8 + 1 bytes after the length byte
            QVERIFY(rig.requests().at(1).startsWith(QStringLiteral("1809010305")));

        Struct_Channel read;
        read.Number = 1;
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        QCOMPARE(read.Type, type);
        QCOMPARE(read.Range, range);
        QCOMPARE(read.Wire, Auto);
        QCOMPARE(read.Unit, Celsius);
        QCOMPARE(read.Parameter1, QStringLiteral("NULL"));
        const QString *fields[] = {&read.A, &read.B, &read.C, &read.D, &read.R0, &read.A4, &read.B4};
        // Only editable columns are compared; the range fixes the others.
        const QList<bool> editable = rig.driver->GetEditableColumns(range);
        for (int i = 0; i < values.size(); ++i) {
            if (editable.at(i))
                QCOMPARE(fields[i]->toDouble(), values.at(i));
        }
        QVERIFY(rig.close());
    }

    void recordsNotWritten_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<Struct_Channel>("channel");
        QTest::newRow("thermistor A = 0") << true << recordChannel(Thermistor, "R(T)", {0, 1, 2, 3});
        QTest::newRow("platinum R0 = 0") << true << recordChannel(Platinum, "PT100", {});
        QTest::newRow("short answer") << false << recordChannel(Thermistor, "R(T)", {1, 1, 2, 3});
    }
    void recordsNotWritten()
    {
        QFETCH(bool, present);
        QFETCH(Struct_Channel, channel);
        Vq60Rig rig;
        rig.holdRecord(present);
        QVERIFY(rig.openClean());
        // The call succeeds yet writes nothing: the one request is the record read.
        QVERIFY(rig.run([&](auto &d) { return d.SetCoefficient(channel); }));
        QCOMPARE(rig.sim()->recordWrites(), 0);
        QCOMPARE(rig.requests().size(), 1);
        Struct_Channel read = channel;
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        // The simulated logger's default record reads as platinum. After a short answer the
        // channel keeps its own type.
        QCOMPARE(read.Type, present ? Platinum : channel.Type); // a short answer leaves the record as it was
        QVERIFY(rig.close());
    }

    void automaticThermistorLeavesCoefficients()
    {
        Vq60Rig rig;
        Vq60Record record = rig.sim()->record(2);
        // Characteristic 2 on channel 2's record reads as a thermistor in Auto range.
        record.characteristic = 2;
        rig.sim()->setRecord(2, record);
        QVERIFY(rig.openClean());
        Struct_Channel read = recordChannel(Platinum, "PT100", {9, 9, 9, 9, 9});
        read.Number = 2;
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        QCOMPARE(read.Type, Thermistor);
        QCOMPARE(read.Range, Auto);
        // The coefficient fields keep the caller's 9s.
        QCOMPARE(read.A, QStringLiteral("9"));
        QCOMPARE(read.R0, QStringLiteral("9"));
        // Under Auto, none of the eleven columns is editable.
        QCOMPARE(rig.driver->GetEditableColumns(Auto), QVector<bool>(11, false).toList());
        QVERIFY(rig.close());
    }

    void badAnswersWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("whole"); // a whole record, only its data too short to decode
        Vq60Record platinum;
        platinum.coefficients = {100.0, 1.0, 2.0, 3.0, 4.0, 5.0};
        QByteArray badXor = recordAnswer(platinum);
        // Flipping bits of the last byte breaks the exclusive-or check.
        badXor[badXor.size() - 1] = char(badXor.back() ^ 0x5a);
        QTest::newRow("bad exclusive-or") << badXor << false;
        QTest::newRow("other channel") << recordAnswer(platinum, 2) << false;
        QByteArray otherCommand = recordAnswer(platinum);
        // Byte 1 is the command. The check byte is recomputed below so only the command is wrong.
        otherCommand[1] = 0x0c;
        otherCommand[otherCommand.size() - 1] =
            char(Vq60Sim::xorOf(otherCommand.left(otherCommand.size() - 1)));
        QTest::newRow("other command") << otherCommand << false;
        // A four-byte body is framed soundly but is too short to be a record.
        QTest::newRow("too short for a record") << framed(QByteArray::fromHex("0b010101")) << false;
        Vq60Record shortData = platinum;
        shortData.coefficients = {100.0};
        // One coefficient is too few for an ITS90 record. The frame itself is whole.
        QTest::newRow("data too short for ITS90") << recordAnswer(shortData) << true;
    }
    void badAnswersWriteNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, whole);
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        Struct_Channel read = recordChannel(Thermistor, "R(T)", {7, 7, 7, 7});
        rig.endpoint()->injectGarbage(answer);
        QVERIFY(!rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        QCOMPARE(read.Type, Thermistor); // untouched
        QCOMPARE(read.A, QStringLiteral("7"));
        if (whole)
            return; // the record itself is sound: a write may carry its text and date over

        rig.endpoint()->clearLog();
        rig.endpoint()->injectGarbage(answer);
        QVERIFY(!rig.run([](auto &d) { return d.SetCoefficient(recordChannel(Thermistor, "R(T)", {1, 2, 3, 4})); }));
        // Only the record read goes out; the bad answer stops the write.
        QCOMPARE(rig.requests(), QStringList{"030B0109"});
        QCOMPARE(rig.sim()->recordWrites(), 0);
        QVERIFY(rig.close());
    }

    // The byte after the command of the short answer (no record) and of the write answer is the
    // logger's to fill: whatever it holds but the other channel's number, the answer is the
    // channel's own, taken as it comes, no read failing. -1: the channel asked for.
    void channelByteOfShortAnswers_data()
    {
        QTest::addColumn<QList<int>>("bytes");
        QTest::newRow("zero") << QList<int>{0};
        QTest::newRow("the channel asked for") << QList<int>{-1};
        QTest::newRow("commands, no channel, high bits") << QList<int>{0x09, 0x0B, 0x03, 0x80, 0xFF};
        // The seed goes into the row name so a failing random row can be rerun.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        QList<int> bytes;
        while (bytes.size() < 8) {
            const int byte = int(random.bounded(256));
            // Bytes 1 and 2 name channels. They are left out here and covered by the -1 row and by
            // answersNamingTheOtherChannel.
            if (byte != 1 && byte != 2)
                bytes << byte;
        }
        QTest::addRow("random, seed %u", seed) << bytes;
    }
    void channelByteOfShortAnswers()
    {
        QFETCH(QList<int>, bytes);
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        const CategoryWarnings failed = failedReads();
        // Each byte is tried on both channels, so each serves once as the other channel's number.
        for (int byte : qAsConst(bytes)) {
            rig.sim()->setAnswerChannelByte(byte);
            for (quint32 number : {1u, 2u})
                QCOMPARE(writeAndReadShort(rig, number), (QList<bool>{true, true, true, true, true}));
        }
        // A short answer taken as the channel's own must log no failed read.
        QCOMPARE(failed.lines(), QStringList());
        QVERIFY(rig.close());
    }

    // A short answer or a write answer naming the other channel is that channel's, never the
    // answer asked for: the calls fail once their wait runs out.
    void answersNamingTheOtherChannel()
    {
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        rig.sim()->setAnswerChannelByte(2);
        const CategoryWarnings failed = failedReads();
        // The logger stores the write all the same: only its answer is the other channel's.
        QCOMPARE(writeAndReadShort(rig, 1), (QList<bool>{false, true, false, false, true}));
        // One failed-read line for each of the three calls that waited out.
        QCOMPARE(failed.lines().size(), 3);
        QVERIFY(rig.close());
    }

    // A stray short head in front of an answer reads as a damaged short answer of five bytes: the
    // answer that begins inside it is taken, whatever the logger puts after the command.
    void strayShortHeads_data()
    {
        QTest::addColumn<int>("byte"); // the short answer's byte after the command; -1: the channel
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("stray");
        // Read together, these bytes begin a sound short answer: the meaning is the same.
        QTest::newRow("04 0B before a short answer filled with 00") << 0 << false << QByteArray("\x04\x0b");
        QTest::newRow("04 0B before a short answer filled with 30")
            << 0x30 << false << QByteArray("\x04\x0b");
        QTest::newRow("04 0B before a short answer naming the channel")
            << -1 << false << QByteArray("\x04\x0b");
        QTest::newRow("04 0B before a record") << -1 << true << QByteArray("\x04\x0b");
    }
    void strayShortHeads()
    {
        QFETCH(int, byte);
        QFETCH(bool, present);
        QFETCH(QByteArray, stray);
        Vq60Rig rig;
        rig.holdRecord(present);
        rig.sim()->setAnswerChannelByte(byte);
        QVERIFY(rig.openClean());
        const CategoryWarnings failed = failedReads();
        // Puts the stray bytes ahead of the next reply the driver reads.
        rig.endpoint()->prefixNextReply(stray);
        Struct_Channel read = recordChannel(Thermistor, "R(T)", {7, 7, 7, 7});
        QVERIFY(rig.run([&](auto &d) { return d.GetCoefficient(read); }));
        // With a record held, the read yields the logger's platinum record; a short answer leaves
        // the thermistor as given.
        QCOMPARE(read.Type, present ? Platinum : Thermistor);
        QCOMPARE(failed.lines(), QStringList());
        QVERIFY(rig.close());
    }

    void channelSetUp()
    {
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        QList<Struct_Channel> read;
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(read); }));
        // With no list given, both channels are read back.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).Range, QStringLiteral("ITS90"));
        QCOMPARE(read.at(1).Type, Thermistor);
        // A list naming only channel 2 is filled for that channel alone.
        QList<Struct_Channel> second{channel(2, {}, {}, {}, {})};
        QVERIFY(rig.run([&](auto &d) { return d.GetChannel(second); }));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().Number, quint32(2));

        QString error;
        const auto setChannel = [&](const QList<Struct_Channel> &set) {
            return rig.run([&](auto &d) { return d.SetChannel(set, error); });
        };
        QVERIFY(!setChannel({channel(1, Platinum, "R(T)", Auto, Celsius)}));
        // The error names the channel, then the fault.
        QCOMPARE(error, QStringLiteral("1:Range Error！"));
        QVERIFY(!setChannel({channel(2, Platinum, "PT100", Auto, "mV")}));
        QCOMPARE(error, QStringLiteral("2:Unit Error！"));
        QVERIFY(!setChannel({}));
        QCOMPARE(error, QStringLiteral("No Channel！"));
        rig.endpoint()->clearLog();
        // An all-Auto channel is accepted, but no request goes out.
        QVERIFY(setChannel({channel(1, Auto, Auto, Auto, Celsius)})); // accepted, not written
        QVERIFY(rig.requests().isEmpty());
        QVERIFY(setChannel({recordChannel(Thermocouple, "T", {})}));
        // Thermocouple range T is stored as characteristic 10, next to K's 5 and S's 9 in the
        // round-trip rows.
        QCOMPARE(int(rig.sim()->record(1).characteristic), 10);
        QVERIFY(rig.close());
    }

    void recordFiles_data()
    {
        addRecordFileColumns();
        QTest::newRow("two channels, crlf") << "vq60_two_channels.csv" << true << QList<quint32>{1, 2}
                                            << QList<QStringList>{{"25.1", "25.3"}, {"25.2", "-0.5"}} << true;
        QTest::newRow("one declared channel")
            << "vq60_one_channel.csv" << true << QList<quint32>{1} << QList<QStringList>{{"25.1"}} << true;
        // A short line stops the import: only the first line's values are kept, and the last
        // column is false.
        QTest::newRow("short line") << "vq60_short_line.csv" << true << QList<quint32>{1, 2}
                                    << QList<QStringList>{{"25.1", "25.3"}} << false;
        QTest::newRow("other model") << "vq60_foreign.csv" << false << QList<quint32>()
                                     << QList<QStringList>() << false;
        QTest::newRow("no header") << "vq60_no_header.csv" << false << QList<quint32>()
                                   << QList<QStringList>() << false;
    }
    void recordFiles()
    {
        QFETCH(QString, file);
        CollectionVQ60 driver;
        // RECORDS_DIR names the folder holding the sample CSV files.
        const RecordImport import(driver, QStringLiteral(RECORDS_DIR "/") + file);
        compareWithRow(import);
        for (const Struct_Channel &c : import.channels)
            QCOMPARE(c.Unit, Celsius);
    }

    void overBluetooth()
    {
        auto fake = std::make_shared<BleFakeBackend>();
        const QString name = QStringLiteral("VQ60-0007");
        const QString id = QStringLiteral("C4:7F:51:00:00:07");
        // The fake device offers the serial-style layout the driver opens over.
        fake->addDevice(id, BleFakeBackend::serialLayout());
        auto sim = ModbusSim::vq60();
        Vq60Sim *logger = sim.get();
        // Each write is fed to the simulator, and the replies of all the exchanges it completes
        // are joined into one answer.
        fake->setResponder([logger](const QByteArray &request) {
            QByteArray input = request;
            QByteArray reply;
            for (const SimExchange &exchange : logger->take(input))
                reply += exchange.reply;
            return reply;
        });
        BleBackend::install(fake);
        // The advertisement makes the name visible to SearchBle.
        fake->setAdvertisements({{name, id, true}});
        QVERIFY(ToolComm::SearchBle().contains(name));

        {
            CollectionVQ60 driver;
            QString result;
            QVERIFY2(onWorker([&] { return driver.Open(ToolComm::bluetoothKind(), name, QString(), result); }),
                     qPrintable(result));
            QCOMPARE(result, QStringLiteral("VQ60P00001"));
            QVERIFY(onWorker([&] {
                return driver.SetScanInfo(Vocabulary::Standard, 1.0, {channel(1, Platinum, "ITS90", Auto, Celsius)});
            }));
            QList<double> values;
            QVERIFY(onWorker([&] { return driver.ReadOneScan(values); }));
            QCOMPARE(values, QList<double>{Vq60Sim::channelValue(1)});
            QVERIFY(onWorker([&] {
                return driver.SetCoefficient(recordChannel(Thermistor, "R(T)", {1.5, 2.5, 3.5, 4.5}));
            }));
            QCOMPARE(int(logger->record(1).kind), 2);
            // Over Bluetooth the first write is the same probe as over the pty.
            QCOMPARE(QString::fromLatin1(fake->writes().first().bytes.toHex()).toUpper(),
                     QStringLiteral("000300160001641F"));
            QVERIFY(onWorker([&] { return driver.Close(); }));
        }
        // Removes the fake so later tests run without it.
        BleBackend::install(nullptr);
    }

    void garbagePeerNeverCrashes()
    {
        Vq60Rig rig;
        QVERIFY(rig.openClean());
        QVERIFY(rig.run([](auto &d) {
            return d.SetScanInfo(Vocabulary::Standard, 1.0, {channel(1, Platinum, "ITS90", Auto, Celsius)});
        }));
        // Exception code 4 refuses each scan read at 0x004B.
        rig.sim()->setException(0x004B, 4);
        QList<double> values;
        QVERIFY(!rig.run([&](auto &d) { return d.ReadValues(values); })); // three refused tries, 300 ms apart
        QCOMPARE(rig.requests().size(), 3);
        // Malformed bytes answer the record read; the call must fail rather than crash.
        rig.endpoint()->injectGarbage(QByteArray::fromHex("02ffff"));
        Struct_Channel c;
        c.Number = 2;
        QVERIFY(!rig.run([&](auto &d) { return d.GetCoefficient(c); }));
        QVERIFY(rig.close());
    }
};

TOVREL_TEST_MAIN(Vq60Test)
#include "tst_vq60.moc"
