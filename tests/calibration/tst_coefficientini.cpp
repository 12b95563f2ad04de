// The coefficient INI export of the calibration page: the files compared with golden files, read
// back with QSettings, an existing file's other groups kept, and the refusals and failures.
#include "CalibrationPageRig.h"
#include "ChannelConfigSet.h"
#include "LoggerRig.h"
#include "QTableWidgetL.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QDir>
#include <QFile>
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

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project of these channels (the second a CVD channel with texts in the fields its fit does not
// write), all checked and viewed.
struct ExportRig : CalibrationPageRig
{
    explicit ExportRig(int channels)
    {
        QStringList numbers;
        for (int i = 1; i <= channels; ++i)
            numbers << QString::number(i * 2);
        storeProject(Key, numbers, {"ITS90", "CVD"});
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
} // namespace

class CoefficientIniTest : public QObject
{
    Q_OBJECT
private slots:
    void matchesGolden_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("golden");
        QTest::newRow("one channel") << 1 << "one_channel.ini";
        QTest::newRow("two channels") << 2 << "two_channels.ini";
    }
    void matchesGolden()
    {
        QFETCH(int, channels);
        QFETCH(QString, golden);
        ExportRig rig(channels);
        rig.exportTo(QStringLiteral("out.ini"));
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("数据导出成功！"));
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("file"));
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("Config Files (*.ini)"));
        QCOMPARE(contents(QStringLiteral("out.ini")),
                 contents(QStringLiteral(TOVREL_GOLDEN_DIR "/") + golden));

        QSettings back(QStringLiteral("out.ini"), QSettings::IniFormat);
        back.setIniCodec(QTextCodec::codecForName("UTF-8"));
        back.beginGroup(QStringLiteral("Standardizer"));
        QCOMPARE(back.childKeys().size(), 10);
        QCOMPARE(back.value(QStringLiteral("Mx_B_M")).toStringList(),
                 repeated(channels, QStringLiteral("1")));
        QCOMPARE(back.value(QStringLiteral("Mx_B_B")).toStringList(),
                 repeated(channels, QStringLiteral("0")));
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
    // entry by entry in channel order.
    void readByCoefficientEditor()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("editor.ini"));
        QList<QStringList> written;
        {
            CalibrationPageRig rig;
            CalibrationPageRig::storeProject(Key, {"1", "2"}, {"R(T)", "R(T)"});
            for (const QString &number : {QStringLiteral("1"), QStringLiteral("2")}) {
                Tool::Struct_CalibrationData record = storedChannel(Key, number, QStringLiteral("R(T)"));
                record.A = QStringLiteral("1.%1000000000E-03").arg(number);
                record.A4 = QStringLiteral("0");
                record.B4 = QStringLiteral("0");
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
        QCOMPARE(logger.prompt.shown.size(), before + 1); // the file dialog, no refusal
        const auto *table = editor.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        for (int row = 0; row < 2; ++row) {
            for (int k = 0; k < 9; ++k)
                QCOMPARE(table->item(row, 3 + k)->text(), written.at(row).at(k));
        }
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
