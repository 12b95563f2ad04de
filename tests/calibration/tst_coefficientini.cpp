// The coefficient INI export of the calibration page: the files compared with golden files, read
// back with QSettings, an existing file's other groups kept, and the refusals and failures.
#include "CalibrationMath.h"
#include "CalibrationPageRig.h"
#include "CalibrationStore.h"
#include "ChannelConfigSet.h"
#include "CoefficientIni.h"
#include "LoggerRig.h"
#include "QTableWidgetL.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextCodec>

using namespace tovrel::test;

namespace {
const QString Key = QStringLiteral("2026-12-13 08:00:00");

QStringList repeated(int n, const QString &text)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

// The record with the coefficients its fit gives to its points, as a run stores it.
Tool::Struct_CalibrationData fitted(Tool::Struct_CalibrationData record)
{
    if (!CalibrationMath::FitChannel(record))
        qFatal("fixture points without a fit");
    return record;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points of a platinum channel at 0, 100 and 200 °C: enough for a CVD or an ITS-90 fit.
const QStringList PlatinumT{"0.000000", "100.000000", "200.000000"};
const QStringList PlatinumR{"100.00000000", "138.50550000", "175.85600000"};
// Points of a thermistor channel: enough for an R(T) or a T(R) fit.
const QStringList ThermistorT{"0.000000", "15.000000", "30.000000", "50.000000"};
const QStringList ThermistorR{"32650.00000000", "15710.00000000", "8057.00000000", "3602.00000000"};

// Stores the channel's record again with these points (its coefficients as they are).
void givePoints(const QString &number, const QStringList &t, const QStringList &r)
{
    Tool::Struct_CalibrationData record;
    Tool::getCalibrationData(record, Key, number);
    record.CList = t;
    record.DList = r;
    Tool::deleteCalibrationData(Key, number);
    Tool::addCalibrationData(record);
}

// A project of these CVD channels (the second with texts in the fields its fit does not write),
// all checked and viewed; their coefficients are the fit of the calibrated points. `pointsOf`
// gives each channel number its points, the calibrated ones by default.
struct ExportRig : CalibrationPageRig
{
    explicit ExportRig(int channels, const QMap<QString, QStringList> &pointsOf = {})
    {
        QStringList numbers;
        for (int i = 1; i <= channels; ++i)
            numbers << QString::number(i * 2);
        storeProject(Key, numbers, {"CVD", "CVD"});
        if (channels > 1) {
            Tool::Struct_CalibrationData cvd = storedChannel(Key, QStringLiteral("4"), QStringLiteral("CVD"));
            cvd.C = QStringLiteral("left, as stored");
            cvd.D = QStringLiteral("x=1");
            cvd.A4 = QStringLiteral("1.2500000000E-05");
            cvd.B4 = QStringLiteral(" 7");
            cvd.Offset_M = QStringLiteral("1.01");
            Tool::deleteCalibrationData(Key, cvd.Number);
            Tool::addCalibrationData(cvd);
        }
        for (const QString &number : qAsConst(numbers)) {
            const QStringList t = pointsOf.value(number, PlatinumT);
            givePoints(number, t, PlatinumR.mid(0, t.size()));
        }
        build();
        click(tree()->topLevelItem(0), Qt::Checked);
        menu(QStringLiteral("查看项目"));
    }
    void exportTo(const QString &path)
    {
        prompt.paths << path;
        menu(QStringLiteral("Ini导出"));
    }
};

// A VQ30 whose first four thermistor channels hold coefficients (A, B, C, D) and a correction of
// their own, with the coefficient editor open on them.
struct EditorOnVq30
{
    EditorOnVq30()
    {
        for (int channel = 1; channel <= 4; ++channel) {
            own << QList<float>{9.25e-4f * channel, 2.375e-4f, -1.5e-7f * channel, 6.1e-8f};
            ownGain << QList<float>{1.0f + channel / 1024.0f, -0.03125f * channel};
            logger.peer.sim->setBlock(channel, own.last());
            logger.peer.sim->setBlock(channel, ownGain.last());
        }
    }
    QString open()
    {
        const int before = logger.prompt.shown.size();
        editor.SetDevice(&system, &logger.driver, logger.device(),
                         logger.channels(4, Vocabulary::Thermistor, QStringLiteral("R(T)")));
        return nextShown(logger.prompt, before);
    }
    // Imports the file; how many boxes and dialogs it showed.
    int import(const QString &path)
    {
        const int before = logger.prompt.shown.size();
        logger.prompt.paths << path;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        return logger.prompt.shown.size() - before;
    }
    bool set()
    {
        logger.prompt.answers << true;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QElapsedTimer timer;
        timer.start();
        while (!logger.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")) &&
               timer.elapsed() < 30000)
            QTest::qWait(10);
        return logger.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！"));
    }
    // The channels of `written` (number -> A, B, C, D as the file held them) hold those with the
    // identity correction; every other channel its own, to the bit.
    void check(const QMap<int, QStringList> &written) const
    {
        for (int channel = 1; channel <= 4; ++channel) {
            QList<float> expected = own.at(channel - 1), expectedGain = ownGain.at(channel - 1);
            if (written.contains(channel)) {
                expected.clear();
                for (const QString &text : written.value(channel))
                    expected << text.toFloat();
                expectedGain = {1.0f, 0.0f};
            }
            QCOMPARE(logger.peer.sim->block(channel, 8), expected);
            QCOMPARE(logger.peer.sim->block(channel, 4), expectedGain);
        }
    }

    Vq30Rig logger;
    QList<QList<float>> own, ownGain;
    Struct_System system;
    ChannelConfigSet editor;
};
} // namespace

class CoefficientIniTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("typed"); // the name the user gives the save dialog
        QTest::newRow("one channel") << 1 << "one_channel.ini" << "out.ini";
        QTest::newRow("two channels") << 2 << "two_channels.ini" << "out.ini";
        // A bare name gets the file's own ending.
        QTest::newRow("typed without ending") << 2 << "two_channels.ini" << "out";
        QTest::newRow("typed with a bare point") << 1 << "one_channel.ini" << "out.";
    }
    void matchesGolden()
    {
        QFETCH(int, channels);
        QFETCH(QString, golden);
        QFETCH(QString, typed);
        ExportRig rig(channels);
        rig.exportTo(typed);
        QVERIFY(!QFile::exists(QStringLiteral("out")));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据导出成功！"));
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("file"));
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("Config Files (*.ini)"));
        QCOMPARE(contents(QStringLiteral("out.ini")),
                 contents(QStringLiteral(TOVREL_GOLDEN_DIR "/") + golden));

        QSettings back(QStringLiteral("out.ini"), QSettings::IniFormat);
        back.setIniCodec(QTextCodec::codecForName("UTF-8"));
        back.beginGroup(QStringLiteral("Standardizer"));
        // The ten keys of the coefficient file, the channels' numbers and their seal.
        QCOMPARE(back.childKeys().size(), 12);
        QCOMPARE(back.value(QStringLiteral("Channels")).toStringList(),
                 (channels > 1 ? QStringList{"2", "4"} : QStringList{"2"}));
        QCOMPARE(back.value(QStringLiteral("Mx_B_M")).toStringList(), repeated(channels, QStringLiteral("1")));
        QCOMPARE(back.value(QStringLiteral("Mx_B_B")).toStringList(), repeated(channels, QStringLiteral("0")));
        QCOMPARE(back.value(QStringLiteral("Name")).toStringList(), repeated(channels, Key));
        QCOMPARE(back.value(QStringLiteral("A_C0")).toStringList(),
                 repeated(channels, QStringLiteral("3.9083000000E-03")));
        if (channels > 1) {
            QCOMPARE(back.value(QStringLiteral("C_C2")).toStringList().at(1),
                     QStringLiteral("left, as stored"));
            QCOMPARE(back.value(QStringLiteral("D_C3")).toStringList().at(1), QStringLiteral("x=1"));
            QCOMPARE(back.value(QStringLiteral("B4_C6")).toStringList().at(1), QStringLiteral(" 7"));
        }
    }

    void existingFileKeepsOtherGroups()
    {
        ExportRig rig(1);
        {
            QSettings before(QStringLiteral("out.ini"), QSettings::IniFormat);
            before.setIniCodec(QTextCodec::codecForName("UTF-8"));
            before.setValue(QStringLiteral("Other/Key"), QStringLiteral("值"));
            before.setValue(QStringLiteral("Standardizer/Extra"), QStringLiteral("kept"));
            before.setValue(QStringLiteral("Standardizer/A_C0"), QStringLiteral("old"));
        }
        rig.exportTo(QStringLiteral("out.ini"));
        QSettings back(QStringLiteral("out.ini"), QSettings::IniFormat);
        back.setIniCodec(QTextCodec::codecForName("UTF-8"));
        QCOMPARE(back.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("值"));
        QCOMPARE(back.value(QStringLiteral("Standardizer/Extra")).toString(), QStringLiteral("kept"));
        QCOMPARE(back.value(QStringLiteral("Standardizer/A_C0")).toString(),
                 QStringLiteral("3.9083000000E-03"));
    }

    // The device management's coefficient editor takes the file into a logger's channel set-up,
    // each entry onto the channel its number names.
    void readByCoefficientEditor()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("editor.ini"));
        QList<QStringList> written;
        {
            CalibrationPageRig rig;
            CalibrationPageRig::storeProject(Key, {"1", "2"}, {"R(T)", "R(T)"});
            for (const QString &number : {QStringLiteral("1"), QStringLiteral("2")}) {
                Tool::Struct_CalibrationData record = storedChannel(Key, number, QStringLiteral("R(T)"));
                record.CList = ThermistorT;
                record.DList = ThermistorR;
                record.A4 = QStringLiteral("0");
                record.B4 = QStringLiteral("0");
                record = fitted(record);
                Tool::deleteCalibrationData(Key, number);
                Tool::addCalibrationData(record);
                written << QStringList{record.A,  record.B,  record.C, record.D, record.R0,
                                       record.A4, record.B4, "1",      "0"};
            }
            rig.build();
            rig.click(rig.tree()->topLevelItem(0), Qt::Checked);
            rig.menu(QStringLiteral("查看项目"));
            rig.prompt.paths << path;
            rig.menu(QStringLiteral("Ini导出"));
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据导出成功！"));
        }
        Vq30Rig logger;
        for (int channel = 1; channel <= 26; ++channel)
            logger.peer.sim->setBlock(channel, {1.0f, 0.0f});
        Struct_System system;
        system.Switch_ChannelConfig = true;
        ChannelConfigSet editor;
        int before = logger.prompt.shown.size();
        editor.SetDevice(&system, &logger.driver, logger.device(),
                         logger.channels(2, Vocabulary::Thermistor, QStringLiteral("R(T)")));
        QCOMPARE(nextShown(logger.prompt, before), QStringLiteral("获取参数成功！"));
        before = logger.prompt.shown.size();
        logger.prompt.paths << path;
        editor.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        // The file dialog and the report, nothing asked: the numbers fit their seal.
        QCOMPARE(logger.prompt.shown.size(), before + 2);
        QCOMPARE(logger.prompt.lastText(), QStringLiteral("以下通道填入了文件中的系数：1←通道1、2←通道2"));
        const auto *table = editor.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        for (int row = 0; row < 2; ++row) {
            for (int k = 0; k < 9; ++k)
                QCOMPARE(table->item(row, 3 + k)->text(), written.at(row).at(k));
        }
    }

    // Channels whose points their fit turns down hold no calibration: they keep their entry in the
    // file, empty (a reader that goes row by row places entries by position), and are named; with
    // none left nothing is written and no file is asked for.
    void refusedChannelsKeepTheirPlace_data()
    {
        QTest::addColumn<QStringList>("pointsOf2"); // the temperatures of channel 2 (CVD)
        QTest::addColumn<QStringList>("pointsOf4"); // of channel 4 (CVD)
        QTest::addColumn<QStringList>("a");         // the A_C0 entries of channels 2 and 4
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("数据导出成功！");
        const QString its90A = QStringLiteral("3.9083000000E-03"); // either channel's
        QTest::newRow("all calibrated") << PlatinumT << PlatinumT << QStringList{its90A, its90A} << ok;
        QTest::newRow("CVD with two points")
            << PlatinumT << QStringList(PlatinumT.mid(0, 2)) << QStringList{its90A, ""}
            << ok + QStringLiteral("\n以下通道的校准数据无法拟合，未导出：4");
        QTest::newRow("first CVD with two points")
            << QStringList(PlatinumT.mid(0, 2)) << PlatinumT << QStringList{"", its90A}
            << ok + QStringLiteral("\n以下通道的校准数据无法拟合，未导出：2");
        QTest::newRow("neither has points")
            << QStringList() << QStringList() << QStringList()
            << QStringLiteral("所选通道都没有可导出的校准系数！\n以下通道的校准数据无法拟合，未导出：2、4");
    }
    void refusedChannelsKeepTheirPlace()
    {
        QFETCH(QStringList, pointsOf2);
        QFETCH(QStringList, pointsOf4);
        QFETCH(QStringList, a);
        QFETCH(QString, message);
        ExportRig rig(2, {{QStringLiteral("2"), pointsOf2}, {QStringLiteral("4"), pointsOf4}});
        rig.exportTo(QStringLiteral("out.ini"));
        QCOMPARE(rig.prompt.lastText(), message);
        QCOMPARE(rig.prompt.shown.size(), a.isEmpty() ? 1 : 2); // the file dialog, the message
        QCOMPARE(QFile::exists(QStringLiteral("out.ini")), !a.isEmpty());
        QSettings back(QStringLiteral("out.ini"), QSettings::IniFormat);
        back.beginGroup(QStringLiteral("Standardizer"));
        const QStringList inFile = a;
        QCOMPARE(back.value(QStringLiteral("A_C0")).toStringList(), inFile);
        QCOMPARE(back.value(QStringLiteral("Name")).toStringList(), a.isEmpty() ? QStringList() : repeated(2, Key));
        for (const char *key : {"R0_C4", "Mx_B_M", "Mx_B_B"}) {
            const QStringList entries = back.value(QLatin1String(key)).toStringList();
            QCOMPARE(entries.size(), inFile.size());
            for (int i = 0; i < inFile.size(); ++i)
                QCOMPARE(entries.at(i).isEmpty(), inFile.at(i).isEmpty());
        }
    }

    // Random projects of 1 to 12 channels with a random set refused, each coefficient text a
    // random number (some with a comma, an equals sign or blanks around, which the writer quotes):
    // read back, every list has one entry per channel in its place, empty exactly for the refused
    // channels' coefficients and corrections, and the names stay for all.
    void randomRefusalsKeepPositions()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QStringList odd{" 7", "x=1", "1,5", "2;3"};
        const auto text = [&]() {
            if (random.bounded(8) == 0)
                return odd.at(int(random.bounded(odd.size())));
            return QString::number(random.generateDouble() * 2e-3 - 1e-3, 'E', 10);
        };
        for (int project = 0; project < 50; ++project) {
            QList<Tool::Struct_CalibrationData> records;
            QStringList refused;
            const int channels = 1 + int(random.bounded(12));
            for (int i = 0; i < channels; ++i) {
                Tool::Struct_CalibrationData record;
                record.Name = Key;
                record.Number = QString::number(i + 1 + int(random.bounded(3)) * 100);
                record.A = text(), record.B = text(), record.C = text(), record.D = text();
                record.R0 = text(), record.A4 = text(), record.B4 = text();
                records << record;
                if (random.bounded(3) == 0)
                    refused << record.Number;
            }
            const QString where = QStringLiteral("seed %1, project %2").arg(seed).arg(project);
            QFile::remove(QStringLiteral("random.ini"));
            QVERIFY2(CoefficientIni::Write(QStringLiteral("random.ini"), records, refused),
                     qPrintable(where));
            QSettings back(QStringLiteral("random.ini"), QSettings::IniFormat);
            back.setIniCodec(QTextCodec::codecForName("UTF-8"));
            back.beginGroup(QStringLiteral("Standardizer"));
            const QStringList keys{"A_C0",  "B_C1",  "C_C2",   "D_C3",   "R0_C4",
                                   "A4_C5", "B4_C6", "Mx_B_M", "Mx_B_B", "Name"};
            for (int k = 0; k < keys.size(); ++k) {
                const QStringList entries = back.value(keys.at(k)).toStringList();
                QVERIFY2(entries.size() == channels || (channels == 1 && entries.isEmpty()),
                         qPrintable(where));
                for (int i = 0; i < entries.size(); ++i) {
                    const Tool::Struct_CalibrationData &r = records.at(i);
                    const QStringList own{r.A, r.B, r.C, r.D, r.R0, r.A4, r.B4, "1", "0", Key};
                    const bool blank = k < 9 && refused.contains(r.Number);
                    QVERIFY2(entries.at(i) == (blank ? QString() : own.at(k)),
                             qPrintable(where + QStringLiteral(", %1 of channel %2: %3")
                                                    .arg(keys.at(k), r.Number, entries.at(i))));
                }
            }
        }
    }

    // Channels 1 to 4 of a logger exported with channel 2 refused, and the file imported in the
    // coefficient editor of the same logger and written to it: channels 1, 3 and 4 get their own
    // coefficients, channel 2 keeps its own to the bit, and the editor names it beside the
    // channels that took their entries.
    void importedIntoTheSameLogger_data()
    {
        QTest::addColumn<int>("refused"); // the channel short of points; 0: none
        QTest::newRow("channel 2 refused") << 2;
        QTest::newRow("none refused") << 0;
    }
    void importedIntoTheSameLogger()
    {
        QFETCH(int, refused);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("logger.ini"));
        const QStringList numbers{"1", "2", "3", "4"};
        QList<QStringList> exported; // A, B, C, D per channel as the file holds them
        {
            CalibrationPageRig rig;
            CalibrationPageRig::storeProject(Key, numbers, {"R(T)", "R(T)", "R(T)", "R(T)"});
            for (const QString &number : numbers) {
                Tool::Struct_CalibrationData record = storedChannel(Key, number, QStringLiteral("R(T)"));
                const bool shortOfPoints = number.toInt() == refused;
                // Each channel's thermistor its own, a little off the others.
                QStringList readings;
                for (const QString &r : ThermistorR)
                    readings << QString::number(r.toDouble() * (1.0 + number.toInt() / 100.0), 'f', 8);
                record.CList = shortOfPoints ? QStringList(ThermistorT.mid(0, 3)) : ThermistorT;
                record.DList = shortOfPoints ? QStringList(readings.mid(0, 3)) : readings;
                // What a channel short of points keeps from before the run.
                record.A = QStringLiteral("1.%1000000000E-03").arg(number);
                record.B = QStringLiteral("2.%1000000000E-04").arg(number);
                record.C = QStringLiteral("3.%1000000000E-07").arg(number);
                record.D = QStringLiteral("4.%1000000000E-08").arg(number);
                record.A4 = record.B4 = QStringLiteral("0");
                if (!shortOfPoints)
                    record = fitted(record);
                Tool::deleteCalibrationData(Key, number);
                Tool::addCalibrationData(record);
                exported << QStringList{record.A, record.B, record.C, record.D};
            }
            rig.build();
            rig.click(rig.tree()->topLevelItem(0), Qt::Checked);
            rig.menu(QStringLiteral("查看项目"));
            rig.prompt.paths << path;
            rig.menu(QStringLiteral("Ini导出"));
            QVERIFY(rig.prompt.lastText().startsWith(QStringLiteral("数据导出成功！")));
        }

        EditorOnVq30 logger;
        QCOMPARE(logger.open(), QStringLiteral("获取参数成功！"));
        const auto *table = logger.editor.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        QStringList readRow; // what the read showed in row 1, columns 3 to 11
        for (int column = 3; column <= 11; ++column)
            readRow << table->item(1, column)->text();

        QCOMPARE(logger.import(path), 2); // the file dialog, the report
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 4; ++k) {
                const QString expected = row + 1 == refused ? readRow.at(k) : exported.at(row).at(k);
                QCOMPARE(table->item(row, 3 + k)->text(), expected);
            }
        }
        QStringList placed;
        for (int channel = 1; channel <= 4; ++channel) {
            if (channel != refused)
                placed << QStringLiteral("%1←通道%1").arg(channel);
        }
        QString said = QStringLiteral("以下通道填入了文件中的系数：") + placed.join(QStringLiteral("、"));
        if (refused)
            said += QStringLiteral("\n文件中以下通道的系数为空，这些系数保持原值：%1").arg(refused);
        QCOMPARE(logger.logger.prompt.lastText(), said);
        QVERIFY(logger.set());
        QMap<int, QStringList> written;
        for (int channel = 1; channel <= 4; ++channel) {
            if (channel != refused)
                written.insert(channel, exported.at(channel - 1));
        }
        logger.check(written);
    }

    // Channels 2 and 3 of a four-channel logger exported, imported into the coefficient editor of
    // that logger and written to it: each lands on its own channel by its number, and channels 1
    // and 4, which the file does not hold, keep their own coefficients to the bit; the report
    // names both.
    void partialExportLandsOnItsChannels()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("partial.ini"));
        const QStringList numbers{"1", "2", "3", "4"};
        QList<QStringList> exported; // A, B, C, D per channel
        {
            CalibrationPageRig rig;
            Tool::addCalibration({Key, QStringLiteral("VQ30"), QStringLiteral("VQ30-SIM"), numbers});
            for (const QString &number : numbers) {
                Tool::Struct_CalibrationData record = storedChannel(Key, number, QStringLiteral("R(T)"));
                record.Type = Vocabulary::Thermistor;
                record.A4 = record.B4 = QStringLiteral("0");
                record.CList = ThermistorT;
                for (const QString &r : ThermistorR)
                    record.DList << QString::number(r.toDouble() * (1.0 + number.toInt() / 50.0), 'f', 8);
                record = fitted(record);
                Tool::addCalibrationData(record);
                exported << QStringList{record.A, record.B, record.C, record.D};
            }
            rig.build();
            rig.click(rig.channel(0, 1), Qt::Checked);
            rig.click(rig.channel(0, 2), Qt::Checked);
            rig.prompt.paths << path;
            rig.menu(QStringLiteral("Ini导出"));
            QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据导出成功！"));
            QCOMPARE(rig.resultColumn(0), (QStringList{"2", "3"}));
        }

        EditorOnVq30 logger;
        QCOMPARE(logger.open(), QStringLiteral("获取参数成功！"));
        QCOMPARE(logger.import(path), 2); // the file dialog, the report
        QCOMPARE(logger.logger.prompt.lastText(),
                 QStringLiteral(
                     "以下通道填入了文件中的系数：2←通道2、3←通道3\n以下通道没有填入系数，保持原值：1、4"));
        QVERIFY(logger.set());
        logger.check({{2, exported.at(1)}, {3, exported.at(2)}});
    }

    // A channel whose stored coefficients are no fit of its points (a run that failed, or refused
    // the points, left them as they were) is named and leaves its entries empty, although its
    // points would take a fit now.
    void coefficientsNoFitOfPointsAreRefused()
    {
        ExportRig rig(2);
        Tool::Struct_CalibrationData before;
        QVERIFY(Tool::getCalibrationData(before, Key, QStringLiteral("4")));
        before.R0 = QStringLiteral("1.0100000000E+02");
        QVERIFY(CalibrationStore::replaceChannels({before}));
        rig.menu(QStringLiteral("查看项目"));
        rig.exportTo(QStringLiteral("out.ini"));
        QCOMPARE(rig.prompt.lastText(),
                 QStringLiteral("数据导出成功！\n以下通道的校准数据无法拟合，未导出：4"));
        QSettings back(QStringLiteral("out.ini"), QSettings::IniFormat);
        back.setIniCodec(QTextCodec::codecForName("UTF-8"));
        QCOMPARE(back.value(QStringLiteral("Standardizer/R0_C4")).toStringList(),
                 (QStringList{QStringLiteral("1.0000000000E+02"), QString()}));
    }

    void refusedAndFailed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("a directory as the target") << "folder.ini"
                                                   << "数据导出失败！";
        QTest::newRow("cancelled") << ""
                                   << "";
    }
    void refusedAndFailed()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        ExportRig rig(1);
        QVERIFY(QDir().mkpath(QStringLiteral("folder.ini")));
        rig.exportTo(path);
        QCOMPARE(rig.prompt.shown.size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(rig.prompt.shown.last().text,
                 message.isEmpty() ? QStringLiteral("Config Files (*.ini)") : message);
        QCOMPARE(QDir().entryList(QStringList{"*.ini"}, QDir::Files), QStringList());
    }
};

TOVREL_TEST_MAIN(CoefficientIniTest)
#include "tst_coefficientini.moc"
