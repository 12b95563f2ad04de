// The channel set-up dialog with a VQ30 driver against the simulated VQ30 over TCP: the channel
// count, renumbering and type cascades, the checks before a send, the send itself, the comparison
// with the logger before Next and 参数设置, the batch cascade, the feature switches and the stored
// sets written from 参数记录; the humidity rows of a KV40-12-4.
#include "ChannelConfigAdd.h"
#include "ChannelConfigBatch.h"
#include "ChannelConfigDisplay.h"
#include "ChannelSetFiles.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "LanguageScope.h"
#include "LoggerRig.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

using namespace tovrel::test;

namespace {
// These type names come from the vocabulary and match what the table shows in its type column.
const QString Thermistor = Vocabulary::Thermistor;
const QString Current = Vocabulary::DcCurrent;
const QString Humidity = Vocabulary::Humidity;
// The prompt shown after a successful send. The results of send() are compared with it.
const QString SetDone = QStringLiteral("参数设置成功！");

// A VQ30 whose number list names fewer channels than its count.
class ShortListVq30 : public CollectionVQ30
{
public:
    // The list names four numbers while the VQ30 has more channels. The count box then offers only
    // 0 to 4, five entries.
    QStringList GetChannelNumbers() override { return {"1", "2", "3", "4"}; }
};
} // namespace

// Each slot builds its own SetUp, so every test gets a fresh rig, system and dialog.
class ChannelConfigAddTest : public QObject
{
    Q_OBJECT

    struct SetUp
    {
        // The rig provides the driver, the simulated peer, the scripted prompt, the device
        // description and channel lists.
        Vq30Rig rig;
        Struct_System system;
        // Declared last, so the dialog is destroyed before the system and the driver it was handed
        // pointers to.
        std::unique_ptr<ChannelConfigAdd> dialog;

        // Sets all three feature switches to the same value and builds a fresh dialog, replacing
        // any earlier one. The rig's device is handed over with one number and one unit appended
        // per channel. A non-null driver replaces the rig's own.
        ChannelConfigAdd &open(const QList<Struct_Channel> &channels, bool switches = true,
                               Collection *driver = nullptr)
        {
            system.Switch_ChannelTypeSet = system.Switch_ChannelParameterSet = system.Switch_ChannelConfig =
                switches;
            dialog = std::make_unique<ChannelConfigAdd>();
            Tool::Struct_Collection device = rig.device();
            for (const Struct_Channel &channel : channels) {
                device.CHSerial << QString::number(channel.Number);
                device.CHUnit << channel.Unit;
            }
            dialog->SetDevice(&system, driver ? driver : &rig.driver, device, channels);
            return *dialog;
        }
        QTableWidgetL *table() const
        {
            return dialog->findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        }
        QComboBox *count() const { return dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Number")); }
        QString cell(int row, int column) const { return table()->item(row, column)->text(); }
        QStringList column(int column) const
        {
            QStringList texts;
            for (int row = 0; row < table()->rowCount(); ++row)
                texts << cell(row, column);
            return texts;
        }
        void click(const char *button) const
        {
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        }
        // Picks a text in the in-cell editor of the cell and applies it.
        void choose(int row, int column, const QString &text) const
        {
            // A click on a cell opens the table's combo editor in that cell.
            emit table()->cellClicked(row, column);
            const QList<QComboBox *> editors = table()->findChildren<QComboBox *>();
            QVERIFY(!editors.isEmpty());
            QComboBox *editor = editors.last(); // earlier editors may still wait for deletion
            editor->setCurrentText(text);
            // If the editor does not offer the text, currentText differs and the test fails here
            // instead of at a later comparison.
            QCOMPARE(editor->currentText(), text);
            emit table()->cellClicked(row, 1); // another cell applies the edit
        }
        void chooseCount(const QString &text) const
        {
            count()->setCurrentText(text);
            // activated is emitted only on user interaction, so it is raised here by hand with the
            // same text.
            emit count()->activated(text);
        }
        QString lastShown() const { return rig.prompt.lastText(); }
        // Sends the table and waits for the result.
        QString send()
        {
            // The prompt count is taken before the click, so nextShown waits for a prompt newer
            // than those already recorded.
            const int before = rig.prompt.shown.size();
            click("pushButton_TypeSet");
            return nextShown(rig.prompt, before);
        }
        // Column 0 of each row holds a widget that contains the row's selection check box.
        void tick(int row) const { table()->cellWidget(row, 0)->findChild<QCheckBox *>()->setChecked(true); }
    };

private slots:
    void countOffersEveryChannel()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(3, Thermistor));
        // The VQ30 count box has 27 entries, 0 to 26. After opening with three channels it shows
        // 3.
        QCOMPARE(setUp.count()->count(), 27);
        QCOMPARE(setUp.count()->itemText(0), QStringLiteral("0"));
        QCOMPARE(setUp.count()->itemText(26), QStringLiteral("26"));
        QCOMPARE(setUp.count()->currentText(), QStringLiteral("3"));
        QCOMPARE(setUp.column(2), (QStringList{"1", "2", "3"}));
        // With zero rows, Next is refused because the count no longer matches what was last sent.
        setUp.chooseCount(QStringLiteral("0"));
        QCOMPARE(setUp.table()->rowCount(), 0);
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.lastShown(), QStringLiteral("通道个数已改变，需要先设置再进行下一步！"));
        setUp.chooseCount(QStringLiteral("4"));
        QCOMPARE(setUp.column(2), (QStringList{"1", "2", "3", "4"}));
        // New rows take the driver's first type for channel 1 and that type's first function.
        const QString first = setUp.rig.driver.GetTypeList(1).first();
        QCOMPARE(setUp.cell(0, 3), first);
        QCOMPARE(setUp.cell(0, 4), setUp.rig.driver.GetFunctionList(first).first());
    }

    void countNeverPassesTheNumberList()
    {
        SetUp setUp;
        ShortListVq30 driver;
        // With no channels handed over, the count box is still capped by the four-entry number
        // list.
        setUp.open({}, true, &driver);
        QCOMPARE(setUp.count()->count(), 5);
        setUp.chooseCount(QStringLiteral("4"));
        QCOMPARE(setUp.table()->rowCount(), 4);
    }

    void numberRenumbersTheRowsBelow()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(4, Thermistor));
        // Choosing 5 in the first row renumbers the rows below it consecutively, and their types
        // are kept.
        setUp.choose(0, 2, QStringLiteral("5"));
        QCOMPARE(setUp.column(2), (QStringList{"5", "6", "7", "8"}));
        QCOMPARE(setUp.column(3), (QStringList{Thermistor, Thermistor, Thermistor, Thermistor}));
        // Channels 25 and 26 measure current only; rows past the list keep their numbers.
        setUp.choose(0, 2, QStringLiteral("24"));
        // 26 is the last channel, so row four keeps 8. Channels 25 and 26 switch to current and
        // take current's first function and unit.
        QCOMPARE(setUp.column(2), (QStringList{"24", "25", "26", "8"}));
        QCOMPARE(setUp.column(3), (QStringList{Thermistor, Current, Current, Thermistor}));
        QCOMPARE(setUp.cell(1, 4), setUp.rig.driver.GetFunctionList(Current).first());
        QCOMPARE(setUp.cell(1, 6), setUp.rig.driver.GetUnitList(Current).first());
    }

    void typeChangeKeepsWhatTheTypeOffers()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(1, Thermistor));
        const QString voltage = QStringLiteral("直流电压");
        // A new type resets function, wiring and unit to the first entries the new type offers.
        setUp.choose(0, 3, voltage);
        QCOMPARE(setUp.cell(0, 4), setUp.rig.driver.GetFunctionList(voltage).first());
        QCOMPARE(setUp.cell(0, 5), setUp.rig.driver.GetWireList(voltage).first());
        QCOMPARE(setUp.cell(0, 6), setUp.rig.driver.GetUnitList(voltage).first());
    }

    void refusalsBeforeSending_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Numbers must strictly increase, so equal neighbours and a descending order are both
        // refused. Column -1 leaves every field as it was.
        QTest::newRow("1, 3, 3") << QStringList{"1", "3", "3"} << -1 << ""
                                 << "通道编号需要递增！";
        QTest::newRow("3, 1") << QStringList{"3", "1"} << -1 << ""
                              << "通道编号需要递增！";
        // Channel 25 is handed over as a thermistor, a type it does not offer. The message is
        // prefixed with the channel number.
        QTest::newRow("type") << QStringList{"1", "25"} << 3 << Thermistor << "25:没有此类型！";
        QTest::newRow("function") << QStringList{"1", "2"} << 4 << "X"
                                  << "25:没有此功能！";
        QTest::newRow("wiring") << QStringList{"1", "2"} << 5 << "X"
                                << "25:没有此线制！";
        QTest::newRow("unit") << QStringList{"1", "2"} << 6 << "X"
                              << "25:没有此单位！";
        // With no rows there is nothing to send.
        QTest::newRow("no rows") << QStringList() << -1 << ""
                                 << "未检测到需要设置的通道！";
    }
    void refusalsBeforeSending()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        SetUp setUp;
        QList<Struct_Channel> channels = setUp.rig.channels(numbers.size(), Thermistor);
        for (int i = 0; i < numbers.size(); ++i)
            channels[i].Number = numbers.at(i).toUInt();
        // The refused value comes with the channels handed over (a logger's or a stored set's).
        if (column > 3) {
            // For the function, wiring and unit rows, the last channel becomes a current channel
            // numbered 25. Only the single field written below is then invalid.
            channels.last() = setUp.rig.channels(1, Current).first();
            channels.last().Number = 25;
        }
        if (column >= 3) {
            // Pointers to members are indexed by column minus 3: Type, Range, Wire, Unit. For
            // example, column 5 writes the text into Wire.
            QString Struct_Channel::*const fields[] = {&Struct_Channel::Type, &Struct_Channel::Range,
                                                       &Struct_Channel::Wire, &Struct_Channel::Unit};
            channels.last().*fields[column - 3] = text;
        }
        setUp.open(channels);
        // The request count before the click. Any request sent after a refusal would raise it.
        const int requests = setUp.rig.requestCount();
        setUp.click("pushButton_TypeSet");
        QCOMPARE(setUp.lastShown(), shown);
        // Every refusal is shown as a warning.
        QCOMPARE(setUp.rig.prompt.shown.last().kind, QStringLiteral("warning"));
        // The short wait gives any request that was sent time to reach the simulator before the
        // counts are compared.
        QTest::qWait(50);
        QCOMPARE(setUp.rig.requestCount(), requests);
    }

    // A set-up shown in one language and sent in another sends the channels' keys: the logger
    // takes it and the dialog hands back the channels it was given.
    void languageSwitchSendsTheSame_data()
    {
        QTest::addColumn<QString>("openIn");
        QTest::addColumn<QString>("sendIn");
        QTest::newRow("Chinese, then English") << ""
                                               << "DAQ_en";
        QTest::newRow("English, then Chinese") << "DAQ_en"
                                               << "";
    }
    void languageSwitchSendsTheSame()
    {
        QFETCH(QString, openIn);
        QFETCH(QString, sendIn);
        // The optional lets reset() end the first language scope before the second one is built.
        std::optional<LanguageScope> language;
        language.emplace(QStringLiteral(TOVREL_QM_DIR), openIn);
        QVERIFY(language->isReady());
        SetUp setUp;
        const QList<Struct_Channel> channels = setUp.rig.channels(2, Thermistor);
        setUp.open(channels);
        language.reset();
        language.emplace(QStringLiteral(TOVREL_QM_DIR), sendIn);
        QVERIFY(language->isReady());
        setUp.send();
        QCOMPARE(setUp.rig.prompt.shown.last().kind, QStringLiteral("information"));
        // The expected text goes through the installed translation, so the check holds in either
        // language.
        QCOMPARE(setUp.rig.prompt.lastText(),
                 QCoreApplication::translate("ChannelConfigAdd", "参数设置成功！"));
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.dialog->result(), int(QDialog::Accepted));
        // The channels handed back match those given, field by field, whichever language the table
        // showed.
        const QList<Struct_Channel> handed = setUp.dialog->GetChannels();
        QCOMPARE(handed.size(), channels.size());
        for (int i = 0; i < channels.size(); ++i) {
            QCOMPARE(handed.at(i).Type, channels.at(i).Type);
            QCOMPARE(handed.at(i).Range, channels.at(i).Range);
            QCOMPARE(handed.at(i).Wire, channels.at(i).Wire);
            QCOMPARE(handed.at(i).Unit, channels.at(i).Unit);
        }
    }

    void nextOnlyAfterASuccessfulSend()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(2, Thermistor));
        // Raising the count to 3 blocks Next until a send succeeds. Afterwards the device's
        // numbers, its units and the channels all have three entries.
        setUp.chooseCount(QStringLiteral("3"));
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.lastShown(), QStringLiteral("通道个数已改变，需要先设置再进行下一步！"));
        QCOMPARE(setUp.send(), SetDone);
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.dialog->result(), int(QDialog::Accepted));
        const Tool::Struct_Collection device = setUp.dialog->GetDevice();
        QCOMPARE(device.CHSerial, (QStringList{"1", "2", "3"}));
        QCOMPARE(device.CHUnit.size(), 3);
        QCOMPARE(setUp.dialog->GetChannels().size(), 3);
    }

    void failedSendKeepsTheTable()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(2, Thermistor));
        setUp.chooseCount(QStringLiteral("3"));
        // With the endpoint gone the send fails. The table keeps its three rows, Next stays
        // refused, and the device keeps the two numbers it was opened with.
        setUp.rig.peer.endpoint.reset();
        const QString shown = setUp.send();
        QVERIFY(shown != SetDone && !shown.isEmpty());
        QCOMPARE(setUp.table()->rowCount(), 3);
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.lastShown(), QStringLiteral("通道个数已改变，需要先设置再进行下一步！"));
        QCOMPARE(setUp.dialog->GetDevice().CHSerial, (QStringList{"1", "2"}));
    }

    void comparisonTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Each column edited in row 1 produces its own change message.
        QTest::newRow("number") << 2 << "9"
                                << "通道编号已改变，需要先设置再进行下一步！";
        QTest::newRow("type") << 3 << "铂电阻"
                              << "通道类型已改变，需要先设置再进行下一步！";
        QTest::newRow("function") << 4 << "5kΩ"
                                  << "通道功能已改变，需要先设置再进行下一步！";
        QTest::newRow("wiring") << 5 << "四线制"
                                << "通道线制已改变，需要先设置再进行下一步！";
        QTest::newRow("unit") << 6 << "Ω"
                              << "通道单位已改变，需要先设置再进行下一步！";
    }
    void comparisonTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        SetUp setUp;
        setUp.open(setUp.rig.channels(2, Thermistor));
        // Row 1 is edited without sending. Next and 参数设置 both show the column's message, and the
        // dialog's result stays Rejected.
        setUp.choose(1, column, text);
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.lastShown(), shown);
        setUp.click("pushButton_Set");
        QCOMPARE(setUp.lastShown(), shown);
        QCOMPARE(setUp.dialog->result(), int(QDialog::Rejected));
    }

    void batchCascade()
    {
        SetUp setUp;
        // Channel 25 offers no thermistor: the batch passes it over.
        QList<Struct_Channel> channels = setUp.rig.channels(3, Thermistor);
        channels[2].Number = 25;
        setUp.open(channels);
        setUp.click("pushButton_Batch");
        // Batch with no ticked row is refused.
        QCOMPARE(setUp.lastShown(), QStringLiteral("请先选择通道！"));
        setUp.tick(0);
        setUp.tick(2);
        const QString voltage = QStringLiteral("直流电压");
        // The scripted handler drives the batch dialog when it opens. It picks voltage, adds a
        // unit X that voltage does not offer, and presses OK.
        setUp.rig.prompt.dialogs << [voltage](QDialog *dialog) {
            auto *type = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Type"));
            type->setCurrentText(voltage);
            // A unit the type does not offer: type, function and wiring are still applied.
            auto *unit = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Unit"));
            unit->addItem(QStringLiteral("X"));
            unit->setCurrentText(QStringLiteral("X"));
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
            return dialog->result();
        };
        setUp.click("pushButton_Batch");
        // Row 0 takes voltage. Row 1 was not ticked, and row 2 (channel 25) is left as it was.
        QCOMPARE(setUp.column(3), (QStringList{voltage, Thermistor, Thermistor}));
        QCOMPARE(setUp.cell(0, 4), setUp.rig.driver.GetFunctionList(voltage).first());
        QCOMPARE(setUp.cell(0, 5), setUp.rig.driver.GetWireList(voltage).first());
        // Function and wiring become voltage's first entries, while the refused unit X leaves
        // thermistor's first unit in place.
        QCOMPARE(setUp.cell(0, 6), setUp.rig.driver.GetUnitList(Thermistor).first());
    }

    void switchesHideTheirWidgets()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(1, Thermistor), false);
        // show() is needed because isVisible is false for every widget of a hidden window.
        setUp.dialog->show();
        for (const char *name : {"label_Number", "comboBox_Number", "pushButton_TypeSet", "pushButton_All",
                                 "pushButton_Batch", "pushButton_Set", "pushButton_Data"})
            QVERIFY2(!setUp.dialog->findChild<QWidget *>(QString::fromLatin1(name))->isVisible(), name);
        // With all switches off, only Next stays visible among these widgets.
        QVERIFY(setUp.dialog->findChild<QWidget *>(QStringLiteral("pushButton_Next"))->isVisible());
    }

    void storedSetWrittenIsAdopted()
    {
        SetUp setUp;
        Tool::Struct_ChannelData set = channelSet(QStringLiteral("dc"), QStringLiteral("VQ30"), 3);
        const QString voltage = QStringLiteral("直流电压");
        for (int i = 0; i < 3; ++i) {
            // The stored set numbers its channels 2, 3 and 4, all voltage with the driver's first
            // function, wiring and unit.
            set.Number[i] = QString::number(i + 2);
            set.Type[i] = voltage;
            set.Range[i] = setUp.rig.driver.GetFunctionList(voltage).first();
            set.Wire[i] = setUp.rig.driver.GetWireList(voltage).first();
            set.Unit[i] = setUp.rig.driver.GetUnitList(voltage).first();
        }
        QVERIFY(Tool::addChannelData(set));
        setUp.open(setUp.rig.channels(2, Thermistor));
        // This edit was never sent. Adopting the stored set must replace it.
        setUp.table()->item(0, 3)->setText(QStringLiteral("unsent edit"));
        ScriptedPrompt &prompt = setUp.rig.prompt;
        // The handler for the stored-sets dialog presses its pushButton_Set, waits for that
        // write's prompt, and then rejects the dialog.
        prompt.dialogs << [&prompt](QDialog *dialog) {
            const int before = prompt.shown.size();
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
            nextShown(prompt, before);
            return int(QDialog::Rejected);
        };
        setUp.click("pushButton_Data");
        // After the write, the table and the device's number list follow the stored set, so Next
        // is accepted without another send.
        QCOMPARE(setUp.column(2), (QStringList{"2", "3", "4"}));
        QCOMPARE(setUp.column(3), (QStringList{voltage, voltage, voltage}));
        QCOMPARE(setUp.dialog->GetDevice().CHSerial, (QStringList{"2", "3", "4"}));
        setUp.click("pushButton_Next");
        QCOMPARE(setUp.dialog->result(), int(QDialog::Accepted));
    }

    void closingSetsDropsUnsentEdits()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(2, Thermistor));
        setUp.table()->item(0, 3)->setText(QStringLiteral("unsent edit"));
        // Opening the stored sets without writing one returns the table to the channels it was
        // opened with.
        setUp.click("pushButton_Data");
        QCOMPARE(setUp.cell(0, 3), Thermistor);
    }

    void escapeWhileSendingIsRefused()
    {
        SetUp setUp;
        setUp.open(setUp.rig.channels(2, Thermistor));
        // A 100 ms reply delay keeps the send in progress while reject() is called.
        setUp.rig.peer.endpoint->setReplyDelay(100);
        setUp.dialog->show();
        const int before = setUp.rig.prompt.shown.size();
        setUp.click("pushButton_TypeSet");
        // reject() during the send is refused with 设备通信中，请稍等！ (device busy, please wait), and the
        // dialog stays open.
        setUp.dialog->reject();
        QCOMPARE(setUp.lastShown(), QStringLiteral("设备通信中，请稍等！"));
        QVERIFY(setUp.dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(setUp.rig.prompt.wasShown(QStringLiteral("information"), SetDone), 30000);
        // At least two prompts follow the click: the refusal and the success.
        QVERIFY(setUp.rig.prompt.shown.size() > before + 1);
        // Once the send has finished, reject() closes the dialog.
        setUp.dialog->reject();
        QVERIFY(!setUp.dialog->isVisible());
    }

    // The KV40-12-4: sixteen channels, the last four humidity only, sent to the simulated logger.
    void kvSetUp()
    {
        KvRig<CollectionKV40_12NTC_4RH> rig(QStringLiteral("KV40-12-4"));
        Struct_System system;
        system.Switch_ChannelTypeSet = system.Switch_ChannelParameterSet = system.Switch_ChannelConfig = true;
        ChannelConfigAdd dialog;
        dialog.SetDevice(&system, &rig.driver, rig.device(), {});
        auto *count = dialog.findChild<QComboBox *>(QStringLiteral("comboBox_Number"));
        auto *table = dialog.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        // The count box has 17 entries, 0 to 16.
        QCOMPARE(count->count(), 17);
        count->setCurrentText(QStringLiteral("16"));
        emit count->activated(QStringLiteral("16"));
        QCOMPARE(table->rowCount(), 16);
        // Rows 12 to 15 are humidity, with Auto function, Auto wiring and %RH. The rest are
        // thermistors with R(T), Auto and ℃.
        for (int row = 0; row < 16; ++row) {
            const bool humidity = row >= 12;
            QCOMPARE(table->item(row, 2)->text(), QString::number(row + 1));
            QCOMPARE(table->item(row, 3)->text(), humidity ? Humidity : Thermistor);
            QCOMPARE(table->item(row, 4)->text(), humidity ? QStringLiteral("Auto") : QStringLiteral("R(T)"));
            QCOMPARE(table->item(row, 5)->text(), QStringLiteral("Auto"));
            QCOMPARE(table->item(row, 6)->text(), humidity ? QStringLiteral("%RH") : QStringLiteral("℃"));
        }

        // Rows renumbered into the humidity channels take the humidity lists.
        count->setCurrentText(QStringLiteral("3"));
        // With three rows, the first is renumbered to 12. Row 0 stays a thermistor, and rows 1 and
        // 2 become 13 and 14.
        emit count->activated(QStringLiteral("3"));
        emit table->cellClicked(0, 2);
        QComboBox *editor = table->findChildren<QComboBox *>().last();
        editor->setCurrentText(QStringLiteral("12"));
        emit table->cellClicked(0, 1);
        QStringList rows;
        for (int row = 0; row < 3; ++row) {
            QStringList cells;
            for (int column = 2; column <= 6; ++column)
                cells << table->item(row, column)->text();
            rows << cells.join(QLatin1Char(' '));
        }
        // The expected texts are the untranslated type names: 热敏电阻 for thermistor and 湿度 for
        // humidity.
        QCOMPARE(rows, (QStringList{QStringLiteral("12 热敏电阻 R(T) Auto ℃"),
                                    QStringLiteral("13 湿度 Auto Auto %RH"),
                                    QStringLiteral("14 湿度 Auto Auto %RH")}));

        const int before = rig.prompt.shown.size();
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_TypeSet"))->click();
        QCOMPARE(nextShown(rig.prompt, before), SetDone);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Next"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The device's numbers and units follow the three rows that were sent.
        QCOMPARE(dialog.GetDevice().CHSerial, (QStringList{"12", "13", "14"}));
        QCOMPARE(dialog.GetDevice().CHUnit, (QStringList{"℃", "%RH", "%RH"}));
        // The logger measures channel 12 now, besides the humidity channels it always measures.
        QList<Struct_Channel> held;
        QString identity;
        // A new connection reads the channels back from the simulator.
        QVERIFY(rig.peer.open(rig.driver, identity));
        QVERIFY(rig.driver.GetChannel(held));
        rig.driver.Close();
        // Number is unsigned, hence 12u.
        QCOMPARE(held.first().Number, 12u);
    }
};

TOVREL_TEST_MAIN(ChannelConfigAddTest)
#include "tst_channelconfigadd.moc"
