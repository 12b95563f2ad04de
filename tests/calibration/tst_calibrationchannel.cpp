// The channel and point choice between the calibration page and the run: the logger's channels
// read on a worker behind the busy dialog (simulated SCPI logger on TCP), stored projects listed
// without the logger, the checks of "下一步" and what it hands on, and the settings rows.
#include "CalibrationChannel.h"
#include "CalibrationTables.h"
#include "CjkFont.h"
#include "DevicePageRig.h"
#include "DriverRig.h"
#include "QWaiting.h"
#include "ScpiSim.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>

using namespace tovrel::test;

namespace {
// Project key shared by the rig's current calibration and every stored row, so the dialog treats
// the stored rows as this project's own; the logger-read test also expects it back as each
// record's Name and as TimeName.
const QString Key = QStringLiteral("2026-12-13 08:00:00");
const QString Logger = QStringLiteral("VQ20-RTD-V2");

// Fixes the project key to Key, so each stored row belongs to the rig's current project and only
// its number and method vary.
Tool::Struct_CalibrationData storedChannel(const QString &number, const QString &method)
{
    return tovrel::test::storedChannel(Key, number, method);
}

// Holds what one dialog needs: a scratch database, a scripted prompt that records messages instead
// of showing them, the settings record the dialog reads and fills, and the dialog itself.
struct ChannelRig
{
    // The field model decides which temperature fields the dialog offers; the nextChecksInput rows
    // show that "Other" disables the ninth field and accepts a run with no points. The channel
    // list starts empty until storeProject fills it.
    explicit ChannelRig(const QString &fieldModel = QStringLiteral("Brasel"))
    {
        system.FieldModel = fieldModel;
        system.CriteriaModel = QStringLiteral("Other");
        system.CurrentCalibration = {Key, Logger, QStringLiteral("SIM-1"), {}};
        // The database member is built before this body runs, so the tables go into the scratch
        // database.
        if (!createCalibrationTables())
            qFatal("no calibration tables");
    }
    // The logger record of a served simulator, or of a port where nothing listens.
    void pointAt(const SimEndpoint *endpoint)
    {
        // With a served simulator its own port is used; with none, a server takes a free local
        // port and closes when the block ends, leaving a port where a connection is refused.
        quint16 port = endpoint ? endpoint->port() : 0;
        if (!endpoint) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            port = closed.serverPort();
        }
        system.CalibrationDevice =
            device(Logger, QStringLiteral("SIM-1"), ToolComm::networkKind(), QStringLiteral("127.0.0.1"),
                   QString::number(port), QStringLiteral("慢速"));
    }
    // A stored project of these channels; its rows are stored as well unless left out.
    void storeProject(const QList<Tool::Struct_CalibrationData> &rows, const QStringList &numbers)
    {
        // The numbers become the project's channel list before it is added, so the project can
        // name channels whose rows are not passed in `rows`.
        system.CurrentCalibration.CHNumber = numbers;
        Tool::addCalibration(system.CurrentCalibration);
        for (const Tool::Struct_CalibrationData &row : rows)
            Tool::addCalibrationData(row);
    }
    // SetData is where the dialog decides between reading the logger and listing stored rows, so
    // the settings must be complete before open is called.
    void open()
    {
        dialog = std::make_unique<CalibrationChannel>();
        dialog->SetData(&system);
    }
    // Opens the dialog and waits until the logger read has ended.
    void openAndRead()
    {
        open();
        // The busy dialog must already exist when SetData returns, which shows the read runs on a
        // worker; its disappearance, within 30 s, marks the end of the read.
        QVERIFY(dialog->findChild<QWaiting *>());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->findChild<QWaiting *>(), 30000);
    }
    template<class W> W *widget(const char *name) const
    {
        return dialog->findChild<W *>(QString::fromLatin1(name));
    }
    QTableWidget *table() const { return widget<QTableWidget>("tableWidget_Channel"); }
    // Each row's checkbox lives inside a cell widget in column 0, not as a checkable item.
    QCheckBox *box(int row) const { return table()->cellWidget(row, 0)->findChild<QCheckBox *>(); }
    // Takes a const getter of QCheckBox, such as &QCheckBox::isEnabled, and returns its value for
    // every row in row order.
    QList<bool> states(bool (QCheckBox::*what)() const) const
    {
        QList<bool> list;
        for (int row = 0; row < table()->rowCount(); ++row)
            list << (box(row)->*what)();
        return list;
    }
    // Fills all nine temperature fields; value() gives an empty text past the list's end, so a
    // short list also clears the remaining fields.
    void setTemperatures(const QStringList &texts)
    {
        for (int k = 1; k <= 9; ++k)
            widget<QLineEdit>(qPrintable(QStringLiteral("lineEdit_Temp%1").arg(k)))
                ->setText(texts.value(k - 1));
    }
    void next() { widget<QPushButton>("pushButton_Next")->click(); }
    // Reads a stored system setting by name, which the dialog writes when it is destroyed.
    static QString setting(const QString &name)
    {
        QString value;
        Tool::getSystemSet(name, value);
        return value;
    }

    // Declared first, so it is destroyed last: the dialog, destroyed before it, can still write
    // its settings.
    ScratchDatabase database;
    ScriptedPrompt prompt;
    Struct_System system;
    std::unique_ptr<CalibrationChannel> dialog;
};
} // namespace

class CalibrationChannelTest : public QObject
{
    Q_OBJECT
private slots:
    // A new project: channels of a method this calibration fits are choosable, the others not.
    void newProjectReadsLogger()
    {
        ChannelRig rig;
        // The simulator shares this state, so it is set up under its mutex before the simulator is
        // served. Rows 0, 1 and 2 get the types PT385, CVD and ITS90.
        const auto state = ScpiSim::newState(Logger);
        {
            QMutexLocker lock(&state->mutex);
            for (int i = 0; i < 3; ++i)
                state->channels[i].open = true;
            state->channels[0].rtdType = 3; // PT385
            state->channels[1].rtdType = 1; // CVD
            state->channels[1].gain = 1.23456789;
            state->channels[1].offset = 1234567.0;
            state->channels[2].rtdType = 2; // ITS90
        }
        Served<ScpiSimProtocol> logger(ScpiSim::create(Logger, state), SimEndpoint::Link::Tcp);
        rig.pointAt(logger.endpoint.get());
        rig.openAndRead();
        QVERIFY(rig.prompt.shown.isEmpty());
        // The logger may report more channels than the three opened, so only the first three rows
        // are compared.
        QVERIFY(rig.table()->rowCount() >= 3);
        QCOMPARE(rig.table()->item(0, 4)->text(), QStringLiteral("PT385"));
        QCOMPARE(rig.table()->item(1, 4)->text(), QStringLiteral("CVD"));
        // Row 1 shows channel number 2: numbers count from 1.
        QCOMPARE(rig.table()->item(1, 1)->text(), QStringLiteral("2"));
        // The PT385 channel cannot be chosen, while the CVD and ITS90 channels can.
        QCOMPARE(rig.states(&QCheckBox::isEnabled).mid(0, 3), (QList<bool>{false, true, true}));
        // Gain and offset come back in six significant digits: 1.23456789 becomes "1.23457" and
        // 1234567 becomes "1.23457e+06".
        QCOMPARE(rig.dialog->records().at(1).Offset_M, QStringLiteral("1.23457"));
        QCOMPARE(rig.dialog->records().at(1).Offset_B, QStringLiteral("1.23457e+06"));
        QCOMPARE(rig.dialog->records().at(1).Name, Key);
        // The link is closed once the read is done.
        QTRY_COMPARE(logger.endpoint->openConnectionCount(), 0);

        QPushButton *all = rig.widget<QPushButton>("pushButton_All");
        all->click();
        QCOMPARE(all->text(), QStringLiteral("取消全选"));
        const QList<bool> enabled = rig.states(&QCheckBox::isEnabled);
        // Select-all checks exactly the enabled boxes and leaves disabled ones unchecked.
        QCOMPARE(rig.states(&QCheckBox::isChecked), enabled);
        all->click();
        QCOMPARE(all->text(), QStringLiteral("全选"));
        QVERIFY(!rig.states(&QCheckBox::isChecked).contains(true));

        // The chosen channels go to the project in row order.
        rig.box(2)->setChecked(true);
        rig.box(1)->setChecked(true);
        rig.setTemperatures({"0", "50", "100"});
        rig.widget<QLineEdit>("lineEdit_Delay")->setText(QStringLiteral("2"));
        rig.next();
        QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(rig.system.CurrentCalibration.CHNumber, (QStringList{"2", "3"}));
        QCOMPARE(rig.system.CurrentCalibration.TimeName, Key);
        // One result per chosen channel; the first is row 1, the CVD channel.
        QCOMPARE(rig.system.CalibrationResults.size(), 2);
        QCOMPARE(rig.system.CalibrationResults.at(0).Range, QStringLiteral("CVD"));
        QCOMPARE(rig.system.CalibrationPoints, (QStringList{"0", "50", "100"}));
        QCOMPARE(rig.system.StableDelay, 2);
    }

    void loggerOpenFailure()
    {
        ChannelRig rig;
        // Nothing listens at the logger's port, so the read fails at once with "Open Error" and
        // leaves the table empty.
        rig.pointAt(nullptr);
        rig.openAndRead();
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("Open Error"));
        QCOMPARE(rig.table()->rowCount(), 0);
        // With no rows there is nothing to choose, so the dialog refuses to go on and stays
        // rejected.
        rig.next();
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("请先选择通道！"));
        QCOMPARE(rig.dialog->result(), int(QDialog::Rejected));
    }

    void coefficientReadFailure()
    {
        ChannelRig rig;
        const auto state = ScpiSim::newState(Logger);
        {
            QMutexLocker lock(&state->mutex);
            state->channels[0].open = true;
            // Only the gain query answers "ERR", so the read fails partway and keeps the rows it
            // already had.
            state->fixedReplies.insert(QStringLiteral("CALC:SCAL:GAIN?"), QStringLiteral("ERR"));
        }
        Served<ScpiSimProtocol> logger(ScpiSim::create(Logger, state), SimEndpoint::Link::Tcp);
        rig.pointAt(logger.endpoint.get());
        rig.openAndRead();
        QCOMPARE(rig.prompt.lastText(), QStringLiteral("参数获取失败！"));
        // The channels as far as they were read.
        QVERIFY(rig.table()->rowCount() > 0);
    }

    // Closed while the reader still talks to the logger: the reader is joined before the driver goes.
    void destroyedWhileReading()
    {
        ChannelRig rig;
        Served<ScpiSimProtocol> logger(ScpiSim::create(Logger), SimEndpoint::Link::Tcp);
        // A 200 ms reply delay keeps the reader busy. Waiting until the simulator has logged a
        // command makes sure the dialog is destroyed mid-read; the connection must then close.
        logger.endpoint->setReplyDelay(200);
        rig.pointAt(logger.endpoint.get());
        rig.open();
        QTRY_VERIFY(logger.endpoint->log().size() > 0);
        rig.dialog.reset();
        QTRY_COMPARE(logger.endpoint->openConnectionCount(), 0);
    }

    // Stored results: no logger, no busy dialog, every row chosen and fixed.
    void storedProjectListsStoredRows()
    {
        ChannelRig rig;
        rig.pointAt(nullptr);
        // The project names channels 1 and 3, both stored, with the methods CVD and R(T).
        rig.storeProject({storedChannel("1", "CVD"), storedChannel("3", "R(T)")}, {"1", "3"});
        rig.open();
        QVERIFY(!rig.dialog->findChild<QWaiting *>());
        QCOMPARE(rig.table()->rowCount(), 2);
        QCOMPARE(rig.states(&QCheckBox::isChecked), (QList<bool>{true, true}));
        QCOMPARE(rig.states(&QCheckBox::isEnabled), (QList<bool>{false, false}));
        // Select-all must not uncheck the fixed rows.
        rig.widget<QPushButton>("pushButton_All")->click();
        QCOMPARE(rig.states(&QCheckBox::isChecked), (QList<bool>{true, true}));
        // Gives a queued prompt time to appear before checking that none was shown.
        QTest::qWait(50);
        QVERIFY(rig.prompt.shown.isEmpty());
    }

    void nextChecksInput_data()
    {
        QTest::addColumn<QString>("fieldModel");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QStringList>("temperatures");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<int>("stableDelay");
        QTest::addColumn<QString>("savedTemperatures");
        QTest::newRow("empty delay") << "Brasel"
                                     << "" << QStringList{"0"} << "稳定延时未设置！" << QStringList{} << 7
                                     << "0";
        // Points stop at the first empty field, so "50" after the gap is dropped both from the run
        // and from the saved texts.
        QTest::newRow("points up to the first empty field")
            << "Brasel"
            << "5" << QStringList{"0", "", "50"} << "" << QStringList{"0"} << 5 << "0";
        QTest::newRow("no temperature")
            << "Vornak"
            << "5" << QStringList{} << "校准温度未设置！" << QStringList{} << 7 << "";
        // With the "Other" field model, empty temperatures and an empty delay are accepted; the
        // points are still replaced, by an empty list.
        QTest::newRow("manual with every field empty")
            << "Other"
            << "" << QStringList{} << "" << QStringList{} << 7 << "";
        // Texts the field lets through that do not read as a number: refused, naming the point.
        QTest::newRow("two points") << "Brasel"
                                    << "5" << QStringList{"0", "1..5"} << "温度点2的“1..5”不是数字！"
                                    << QStringList{} << 7 << "0,1..5";
        QTest::newRow("a lone minus")
            << "Brasel"
            << "5" << QStringList{"-"} << "温度点1的“-”不是数字！" << QStringList{} << 7 << "-";
        QTest::newRow("a lone point") << "Vornak"
                                      << "5" << QStringList{"20", "30", "."} << "温度点3的“.”不是数字！"
                                      << QStringList{} << 7 << "20,30,.";
        QTest::newRow("minus twice") << "Brasel"
                                     << "5" << QStringList{"-3-"} << "温度点1的“-3-”不是数字！"
                                     << QStringList{} << 7 << "-3-";
        // A delay that is not a whole number of minutes: refused as typed, naming the field.
        QTest::newRow("half a minute")
            << "Brasel"
            << "0.5" << QStringList{"0"} << "稳定延迟“0.5”不是整数分钟！" << QStringList{} << 7 << "0";
        QTest::newRow("a decimal comma")
            << "Brasel"
            << "1,5" << QStringList{"0"} << "稳定延迟“1,5”不是整数分钟！" << QStringList{} << 7 << "0";
        QTest::newRow("minutes with their unit")
            << "Vornak"
            << "5min" << QStringList{"0"} << "稳定延迟“5min”不是整数分钟！" << QStringList{} << 7 << "0";
        // A negative delay is a whole number all the same: it is refused for being below 0.
        QTest::newRow("a negative delay")
            << "Brasel"
            << "-1" << QStringList{"0"} << "稳定延迟“-1”不能小于 0 分钟！" << QStringList{} << 7 << "0";
        // A zero delay is accepted and replaces the preset 7.
        QTest::newRow("no delay") << "Brasel"
                                  << "0" << QStringList{"0"} << "" << QStringList{"0"} << 0 << "0";
        // ".5" and "1." count as numbers and reach the run unchanged.
        QTest::newRow("numbers with a point") << "Brasel"
                                              << "5" << QStringList{"-40.5", ".5", "1."} << ""
                                              << QStringList{"-40.5", ".5", "1."} << 5 << "-40.5,.5,1.";
    }
    void nextChecksInput()
    {
        QFETCH(QString, fieldModel);
        QFETCH(QString, delay);
        QFETCH(QStringList, temperatures);
        QFETCH(QString, message);
        QFETCH(QStringList, points);
        QFETCH(int, stableDelay);
        QFETCH(QString, savedTemperatures);
        {
            ChannelRig rig(fieldModel);
            // Presets show which fields a refused input leaves alone and which an accepted one
            // overwrites: a refused row keeps 7 and ends with no points.
            rig.system.StableDelay = 7;
            rig.system.CalibrationPoints = QStringList{"stale"};
            rig.pointAt(nullptr);
            rig.storeProject({storedChannel("2", "CVD")}, {"2"});
            rig.open();
            QCOMPARE(rig.widget<QLineEdit>("lineEdit_Temp9")->isEnabled(),
                     fieldModel != QLatin1String("Other"));
            // Typed, so that the field's own rules act on it as on a user's keys.
            rig.widget<QLineEdit>("lineEdit_Delay")->clear();
            QTest::keyClicks(rig.widget<QLineEdit>("lineEdit_Delay"), delay);
            rig.setTemperatures(temperatures);
            // What the test puts there, a user can type.
            for (const QString &text : qAsConst(temperatures)) {
                int at = 0;
                QString typed = text;
                QVERIFY(rig.widget<QLineEdit>("lineEdit_Temp1")->validator()->validate(typed, at) !=
                        QValidator::Invalid);
            }
            rig.next();
            QCOMPARE(rig.prompt.lastText(), message);
            QCOMPARE(rig.dialog->result(), int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
            QCOMPARE(rig.system.CalibrationPoints, points);
            QCOMPARE(rig.system.StableDelay, stableDelay);
            if (message.isEmpty())
                QCOMPARE(rig.system.CalibrationResults.first().Number, QStringLiteral("2"));
            rig.dialog.reset();
            // The settings are read after the dialog is destroyed, which is when it writes them;
            // the delay is saved as typed even when refused.
            QCOMPARE(ChannelRig::setting(QStringLiteral("CalibrationTemp")), savedTemperatures);
            QCOMPARE(ChannelRig::setting(QStringLiteral("CalibrationDelay")), delay);
        }
    }

    void settingsRows()
    {
        ChannelRig rig;
        // Ten stored temperatures against nine fields: the fields show 1 to 9 and the tenth is
        // lost on the next save.
        Tool::modifySystemSet(QStringLiteral("CalibrationTemp"), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        Tool::modifySystemSet(QStringLiteral("CalibrationDelay"), QStringLiteral("12"));
        // Built without SetData, so only the stored settings fill the fields.
        rig.dialog = std::make_unique<CalibrationChannel>();
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(rig.widget<QLineEdit>(qPrintable(QStringLiteral("lineEdit_Temp%1").arg(k)))->text(),
                     QString::number(k));
        QLineEdit *delay = rig.widget<QLineEdit>("lineEdit_Delay");
        QCOMPARE(delay->text(), QStringLiteral("12"));
        // What is typed stays as typed ("下一步" judges it).
        delay->clear();
        QTest::keyClicks(delay, QStringLiteral("0.5"));
        QCOMPARE(delay->text(), QStringLiteral("0.5"));
        delay->clear();
        QTest::keyClicks(delay, QStringLiteral("5"));
        QCOMPARE(delay->text(), QStringLiteral("5"));
        QLineEdit *first = rig.widget<QLineEdit>("lineEdit_Temp1");
        first->clear();
        // The validator drops the "a", so the field ends up as "-40.5".
        QTest::keyClicks(first, QStringLiteral("-4a0.5"));
        QCOMPARE(first->text(), QStringLiteral("-40.5"));
        rig.dialog.reset();
        QCOMPARE(ChannelRig::setting(QStringLiteral("CalibrationDelay")), QStringLiteral("5"));
        QCOMPARE(ChannelRig::setting(QStringLiteral("CalibrationTemp")),
                 QStringLiteral("-40.5,2,3,4,5,6,7,8,9"));
    }

    // The dialog's texts in 14 pt "宋体", drawn in the CJK face the program has stand in for it.
    void font()
    {
        // The fallbacks must be in place before the dialog is built for its widgets to resolve to
        // a CJK face.
        CjkFont::installApplicationFallbacks();
        ChannelRig rig;
        rig.dialog = std::make_unique<CalibrationChannel>();
        QCOMPARE(rig.dialog->styleSheet(), QStringLiteral("font: 14pt \"宋体\";"));
        for (const char *name : {"pushButton_Next", "lineEdit_Temp1", "label_Delay", "tableWidget_Channel"}) {
            auto *widget = rig.widget<QWidget>(name);
            // Polishing applies the style sheet's font to the widget before its font is compared.
            widget->ensurePolished();
            QCOMPARE(widget->font().pointSize(), 14);
            QVERIFY2(CjkFont::fallbacks().contains(QFontInfo(widget->font()).family()),
                     qPrintable(QFontInfo(widget->font()).family()));
        }
    }

    void informationText_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<bool>("linkLines");
        // A thermometer standard lists its link lines, here Bluetooth and its name; "Brasel-R"
        // lists neither.
        QTest::newRow("thermometer") << "LK VQ50" << true;
        QTest::newRow("R furnace's own reference") << "Brasel-R" << false;
    }
    void informationText()
    {
        QFETCH(QString, standard);
        QFETCH(bool, linkLines);
        ChannelRig rig;
        rig.pointAt(nullptr);
        rig.storeProject({storedChannel("1", "CVD")}, {"1"});
        rig.system.CriteriaModel = standard;
        rig.system.CriteriaSignalMode = QStringLiteral("蓝牙");
        rig.system.CriteriaSignal1 = QStringLiteral("LK-VQ50-0031");
        rig.open();
        const QStringList lines = rig.widget<QPlainTextEdit>("plainTextEdit_Data")->toPlainText().split('\n');
        // The model line follows "标准" directly and the link line follows that; at > 0 also
        // requires text before the heading.
        const int at = lines.indexOf(QStringLiteral("标准"));
        QVERIFY(at > 0);
        QCOMPARE(lines.at(at + 1), QStringLiteral("型号:") + standard);
        QCOMPARE(lines.at(at + 2) == QStringLiteral("通信方式:蓝牙"), linkLines);
        QCOMPARE(lines.contains(QStringLiteral("Name:LK-VQ50-0031")), linkLines);
        // The stored CVD channel adds the three-point rule line whatever the standard.
        QVERIFY(lines.contains(QStringLiteral("CVD校准不能少于3个温度点")));
    }
};

TOVREL_TEST_MAIN(CalibrationChannelTest)
#include "tst_calibrationchannel.moc"
