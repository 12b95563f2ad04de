// The stored channel-parameter sets: listing, deleting, the xlsx export read back with python3's
// zipfile and xml modules, the import with its refusals, and writing a set to a simulated VQ30.
#include "ChannelConfigDisplay.h"
#include "ChannelSetFiles.h"
#include "CollectionVQ30.h"
#include "DevicePageRig.h"
#include "DriverRig.h"
#include "LanguageScope.h"
#include "ManualClock.h"
#include "PlainModbusSim.h"
#include "QWaiting.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTranslator>

using namespace tovrel::test;

namespace {

// Every set these tests store is filed under this model, and storedSets reads only sets of this
// model.
const QString Model = QStringLiteral("VQ30");
// First line of every refusal message; the tests compare it joined by a newline to the reason that
// follows.
const QString Format = QStringLiteral("数据格式异常!");

// Builds a network device record of Model; the loopback defaults serve dialogs that never connect,
// while the logger tests pass the simulator's address and port.
Tool::Struct_Collection vq30Device(const QString &address = QStringLiteral("127.0.0.1"),
                                   const QString &port = QStringLiteral("1"))
{
    return device(Model, QStringLiteral("S1"), ToolComm::networkKind(), address, port, QString());
}

// Reads back only the sets stored for Model, so the counts below ignore sets of other models.
QList<Tool::Struct_ChannelData> storedSets()
{
    QList<Tool::Struct_ChannelData> sets;
    Tool::getChannelData(sets, Model);
    return sets;
}

// The sheet names, merged ranges and cell types of the exported workbook, read with python3.
const char *const InspectProgram =
    "import sys, zipfile, xml.etree.ElementTree as ET\n"
    "ns = {\"m\": \"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"}\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "wb = ET.fromstring(z.read(\"xl/workbook.xml\"))\n"
    "print(\"sheets=\" + \"|\".join(s.get(\"name\") for s in wb.iter(\"{%s}sheet\" % ns[\"m\"])))\n"
    "sheet = ET.fromstring(z.read(\"xl/worksheets/sheet1.xml\"))\n"
    "print(\"merged=\" + \"|\".join(m.get(\"ref\") for m in sheet.iter(\"{%s}mergeCell\" % ns[\"m\"])))\n"
    "types = set(c.get(\"t\") for c in sheet.iter(\"{%s}c\" % ns[\"m\"]) if len(c))\n"
    "print(\"types=\" + \"|\".join(sorted(types)))\n";

} // namespace

// Each test makes its own Rig, so the database, the scripted prompt and the dialog all last
// exactly one test.
class ChannelConfigDisplayTest : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // Declared first, so it is destroyed last, after the dialog that uses it, since members
        // are destroyed in reverse order.
        ScratchDatabase database;
        // Tests queue file paths, typed texts and yes/no answers here before the click that needs
        // them, then read back the messages that were shown.
        ScriptedPrompt prompt;
        std::unique_ptr<ChannelConfigDisplay> dialog;

        // Each call replaces any earlier dialog, which lets one test build a second dialog under
        // another language; SetDevice loads the sets listed for the device's model.
        ChannelConfigDisplay &open(const Tool::Struct_Collection &device = vq30Device(),
                                   const QList<Struct_Channel> &channels = {})
        {
            dialog = std::make_unique<ChannelConfigDisplay>();
            dialog->SetDevice(device, channels);
            return *dialog;
        }
        QComboBox *names() const { return dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Name")); }
        QTableWidget *table() const { return dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
        void click(const char *button) const
        {
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        }
        // Imports the file the prompt names next: the file is read off the GUI thread, and the
        // import is over when its button is usable again.
        void importFile() const
        {
            auto *button = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Import"));
            button->click();
            // QTRY polls and returns as soon as the button is enabled again; the 30 s bound only
            // caps the wait.
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
        }
    };

private slots:
    // Three sets are stored, one under another model, so a count of 2 shows that the list is
    // filtered by model.
    void listsNewestFirstWithChannelCount()
    {
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("2024-05-06 09:30:12 lab"), Model, 16)));
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("2024-05-07 10:00:00 newer"), Model, 4)));
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("other model"), QStringLiteral("VQ70"), 2)));
        rig.open();
        QCOMPARE(rig.names()->count(), 2);
        // The set added later is listed first with its channel count appended, and the table shows
        // that first set's 4 rows.
        QCOMPARE(rig.names()->itemText(0), QStringLiteral("2024-05-07 10:00:00 newer 4CH"));
        QCOMPARE(rig.names()->itemText(1), QStringLiteral("2024-05-06 09:30:12 lab 16CH"));
        QCOMPARE(rig.table()->rowCount(), 4);
        QCOMPARE(rig.table()->item(0, 2)->text(), QStringLiteral("热敏电阻"));
        // Columns are formatted differently: column 6 in scientific notation with five decimals,
        // column 14 with two decimals.
        QCOMPARE(rig.table()->item(0, 6)->text(), QStringLiteral("1.25000E-03"));
        QCOMPARE(rig.table()->item(0, 14)->text(), QStringLiteral("0.50"));
        rig.names()->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user choice, so
        // the signal is emitted by hand to load the second set's 16 rows.
        emit rig.names()->activated(1);
        QCOMPARE(rig.table()->rowCount(), 16);
    }

    void withoutSetsNothingHappens()
    {
        Rig rig;
        rig.open();
        QCOMPARE(rig.names()->count(), 0);
        QCOMPARE(rig.table()->rowCount(), 0);
        rig.click("pushButton_Delete");
        rig.click("pushButton_Out");
        rig.click("pushButton_Set");
        // With nothing listed, only Delete shows a message; Out and Set return without showing
        // anything.
        QCOMPARE(rig.prompt.shown.size(), 1);
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("请先选择需要删除的数据！")));
    }

    void deleteAsks()
    {
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("t set"), Model, 2)));
        rig.open();
        // The first answer declines, so the set stays stored; the second answer accepts and
        // empties both the store and the box.
        rig.prompt.answers << false;
        rig.click("pushButton_Delete");
        QVERIFY(rig.prompt.wasShown(QStringLiteral("question"), QStringLiteral("t set：是否删除?")));
        QCOMPARE(storedSets().size(), 1);
        rig.prompt.answers << true;
        rig.click("pushButton_Delete");
        QCOMPARE(storedSets().size(), 0);
        QCOMPARE(rig.names()->count(), 0);
    }

    void exportImportRoundTrip()
    {
        Rig rig;
        const Tool::Struct_ChannelData original = channelSet(QStringLiteral("2024-05-06 09:30:12 lab"), Model, 16);
        QVERIFY(Tool::addChannelData(original));
        rig.open();
        // An absolute path in the working directory, so the export writes exactly where the
        // inspection below reads.
        const QString path = QDir::current().filePath(QStringLiteral("set.xlsx"));
        rig.prompt.paths << path;
        rig.click("pushButton_Out");
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据导出成功!")));

        // runPython runs the inspection script with the workbook path as its argument and returns
        // what it prints.
        const QByteArray seen = runPython(QString::fromLatin1(InspectProgram), {path});
        QVERIFY(seen.contains("sheets=参数\n"));
        // Rows 1 and 2 are each merged across columns A to P, the width of the sheet.
        QVERIFY(seen.contains("merged=A1:P1|A2:P2\n"));
        // Every written cell is a text cell (shared or inline), none a number.
        QVERIFY2(seen.contains("types=s\n") || seen.contains("types=inlineStr\n"), seen.constData());

        // A name with a quote is stored as typed, after the time of storing.
        ManualClock clock(QDateTime(QDate(2024, 5, 8), QTime(7, 6, 5)));
        // The imported name is expected as the fixed clock time in yyyy-MM-dd hh:mm:ss form, a
        // space, then the typed text with its quote unchanged.
        rig.prompt.paths << path;
        rig.prompt.texts << QStringLiteral("lab's copy");
        rig.importFile();
        const QList<Tool::Struct_ChannelData> sets = storedSets();
        QCOMPARE(sets.size(), 2);
        // The imported set is read back after the original, at index 1.
        const Tool::Struct_ChannelData &imported = sets.at(1);
        QCOMPARE(imported.Name, QStringLiteral("2024-05-08 07:06:05 lab's copy"));
        QCOMPARE(imported.Mode, Model);
        // ChannelDataColumns holds pointers to the set's list members, so this loop checks that
        // every column came back unchanged from export and import.
        for (ChannelDataList list : ChannelDataColumns)
            QCOMPARE(imported.*list, original.*list);
        // As the newest set, the imported one heads the box with its 16 channels counted.
        QCOMPARE(rig.names()->itemText(0), imported.Name + QStringLiteral(" 16CH"));
    }

    void importReadsForeignFile()
    {
        Rig rig;
        rig.open();
        // Row 4 holds the first channel, and its column F holds that channel's coefficient A, so
        // the number cell written there is what A.first() reads.
        QJsonObject cells = exchangeCells(channelSet(QStringLiteral("x"), Model, 3));
        cells.insert(QStringLiteral("F4"), 0.5); // a number cell
        QVERIFY(makeXlsx(QStringLiteral("foreign.xlsx"),
                         QJsonObject{{"cells", cells}, {"strings", "rich"}, {"activeSecond", true}}));
        // makeXlsx is given options that vary the workbook's make-up from the dialog's own export,
        // so the import must cope with files written by other programs.
        rig.prompt.paths << QStringLiteral("foreign.xlsx");
        rig.prompt.texts << QStringLiteral("foreign");
        rig.importFile();
        const QList<Tool::Struct_ChannelData> sets = storedSets();
        QCOMPARE(sets.size(), 1);
        // The number cell 0.5 is stored as the text "0.5", like every other value in the set.
        QCOMPARE(sets.at(0).A.first(), QStringLiteral("0.5"));
        QCOMPARE(sets.at(0).Number, (QStringList{"1", "2", "3"}));
    }

    // Each row names either a cell to change or, when its second character is not a digit, a
    // workbook option, together with the value to put there and the expected reason after Format.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("why"); // after the first line
        const QString notNumber = QStringLiteral("不是有限的数字");
        const QString badNumber = QStringLiteral("通道号应为递增的正整数");
        const QString damaged = QStringLiteral("不是xlsx文件或文件已损坏");
        QTest::newRow("A2 another model") << "A2" << QJsonValue("VQ70") << "第2行第A列：不是本设备型号的数据";
        QTest::newRow("A3 wrong") << "A3" << QJsonValue("Channel") << "第3行第A列：应为“通道号”";
        // Channel numbers start in row 4 with 1; 1.5 in A5 is not an integer, 0 in A4 is not
        // positive, and 1 in A5 or A6 does not rise above the number before it.
        QTest::newRow("A 1.5") << "A5" << QJsonValue("1.5") << "第5行第A列：" + badNumber;
        QTest::newRow("A 0") << "A4" << QJsonValue("0") << "第4行第A列：" + badNumber;
        QTest::newRow("A not rising") << "A5" << QJsonValue("1") << "第5行第A列：" + badNumber;
        QTest::newRow("A falling") << "A6" << QJsonValue("1") << "第6行第A列：" + badNumber;
        QTest::newRow("empty B") << "B5" << QJsonValue() << "第5行第B列：单元格为空";
        QTest::newRow("empty P") << "P6" << QJsonValue() << "第6行第P列：单元格为空";
        QTest::newRow("empty F") << "F4" << QJsonValue() << "第4行第F列：单元格为空";
        QTest::newRow("comma in a unit") << "E5" << QJsonValue("℃,%RH") << "第5行第E列：不能含有逗号";
        QTest::newRow("abc in F") << "F5" << QJsonValue("abc") << "第5行第F列：" + notNumber;
        QTest::newRow("abc in M") << "M4" << QJsonValue("abc") << "第4行第M列：" + notNumber;
        QTest::newRow("nan in F") << "F4" << QJsonValue("nan") << "第4行第F列：" + notNumber;
        QTest::newRow("inf in J") << "J5" << QJsonValue("inf") << "第5行第J列：" + notNumber;
        QTest::newRow("-inf in N") << "N6" << QJsonValue("-inf") << "第6行第N列：" + notNumber;
        // 1e39 is refused with the same reason as nan and inf although it is written as an
        // ordinary number.
        QTest::newRow("1e39 in M") << "M4" << QJsonValue("1e39") << "第4行第M列：" + notNumber;
        // With A4 removed, the read stops at the first row, as importStopsAtFirstEmptyNumber
        // shows, so no channel is left.
        QTest::newRow("no channel row") << "A4" << QJsonValue() << "第4行第A列：没有通道数据";
        // Not cell names: their second characters are letters, so these go into the options passed
        // to makeXlsx.
        QTest::newRow("no zip") << "notZip" << QJsonValue(true) << damaged;
        QTest::newRow("truncated zip") << "truncate" << QJsonValue(true) << damaged;
        QTest::newRow("entry past the cap") << "bomb" << QJsonValue(true) << "文件内容超出通道数据的范围";
    }
    void importRefusals()
    {
        QFETCH(QString, cell);
        QFETCH(QJsonValue, value);
        QFETCH(QString, why);
        Rig rig;
        rig.open();
        QJsonObject cells = exchangeCells(channelSet(QStringLiteral("x"), Model, 3));
        // Strings are written inline here, a form the dialog's own export may also produce.
        QJsonObject options{{"strings", "inline"}};
        // For "A2" the second character is '2', a digit, so it is a cell; for "notZip" it is 'o',
        // so it is an option.
        if (cell.at(1).isDigit()) {
            // A null value removes the cell, which is how the empty-cell rows are made.
            if (value.isNull())
                cells.remove(cell);
            else
                cells.insert(cell, value);
        } else {
            options.insert(cell, value);
        }
        options.insert(QStringLiteral("cells"), cells);
        QVERIFY(makeXlsx(QStringLiteral("refused.xlsx"), options));
        rig.prompt.paths << QStringLiteral("refused.xlsx");
        rig.prompt.texts << QStringLiteral("name");
        rig.importFile();
        // lastText is the last message shown, so this also checks that nothing followed the
        // refusal.
        QCOMPARE(rig.prompt.lastText(), Format + QLatin1Char('\n') + why);
        // A refused file stores no set at all, not even its valid rows.
        QCOMPARE(storedSets().size(), 0);
    }

    // The file is read off the GUI thread behind the busy dialog, which the result takes away.
    void importReadsBehindTheBusyDialog()
    {
        Rig rig;
        rig.open();
        QVERIFY(makeXlsx(QStringLiteral("ok.xlsx"),
                         QJsonObject{{"cells", exchangeCells(channelSet(QStringLiteral("x"), Model, 2))}}));
        rig.prompt.paths << QStringLiteral("ok.xlsx");
        rig.prompt.texts << QStringLiteral("n");
        // Clicked directly, not through importFile, so the busy dialog can be seen before the read
        // has finished.
        rig.click("pushButton_Import");
        auto *busy = rig.dialog->findChild<QWaiting *>();
        QVERIFY(busy);
        QCOMPARE(busy->text(), QStringLiteral("文件读取中，请稍等..."));
        QVERIFY(!rig.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->isEnabled());
        // The busy dialog is removed once the result arrives, and only then is the set stored.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog->findChild<QWaiting *>(), 30000);
        QCOMPARE(storedSets().size(), 1);
    }

    // A stored set is sent to the logger only when every coefficient is a finite number.
    void storedSetWithoutFiniteNumbersIsNotWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("nan in A") << "nan"
                                  << "第2行第A/B0列：不是有限的数字";
        QTest::newRow("inf in A") << "inf"
                                  << "第2行第A/B0列：不是有限的数字";
        QTest::newRow("-inf in A") << "-inf"
                                   << "第2行第A/B0列：不是有限的数字";
    }
    void storedSetWithoutFiniteNumbersIsNotWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, why);
        Rig rig;
        // A simulated logger served over TCP; its log records every request that reaches it.
        const Served<Vq30Sim> logger(ModbusSim::vq30(), SimEndpoint::Link::Tcp);
        Tool::Struct_ChannelData set = channelSet(QStringLiteral("stored"), Model, 3);
        set.A[1] = text;
        QVERIFY(Tool::addChannelData(set));
        rig.open(vq30Device(logger.endpoint->address(), QString::number(logger.endpoint->port())));
        rig.click("pushButton_Set");
        QCOMPARE(rig.prompt.lastText(), Format + QLatin1Char('\n') + why);
        // No busy dialog was shown, so the stored set is checked before any connection is started.
        QVERIFY(!rig.dialog->findChild<QWaiting *>());
        // Waits 100 ms so that any request sent by mistake would have time to appear in the
        // simulator's log.
        QTest::qWait(100);
        QVERIFY(logger.endpoint->log().isEmpty());
        // A refused set leaves the dialog without channels to hand back.
        QVERIFY(rig.dialog->GetChannels().isEmpty());
    }

    // An export under a name without ".xlsx" gets it, so that the import's filter shows the file;
    // a file of that name is replaced only when the user agrees.
    void exportAppendsTheSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("replace");
        QTest::newRow("no suffix") << "set"
                                   << "set.xlsx" << false << false;
        // A dot inside the name does not count as a suffix, so ".xlsx" is still appended.
        QTest::newRow("a dot in the name") << "2024.05 lab"
                                           << "2024.05 lab.xlsx" << false << false;
        // A suffix in capitals counts as the suffix, so nothing is appended.
        QTest::newRow("suffix in capitals") << "SET.XLSX"
                                            << "SET.XLSX" << false << false;
        QTest::newRow("existing, kept") << "set"
                                        << "set.xlsx" << true << false;
        QTest::newRow("existing, replaced") << "set"
                                            << "set.xlsx" << true << true;
    }
    void exportAppendsTheSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QFETCH(bool, replace);
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("t"), Model, 2)));
        rig.open();
        if (existing) {
            // Pre-writes "kept" so the content read back later shows whether the export replaced
            // the file.
            QFile file(written);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        rig.prompt.paths << QDir::current().filePath(typed);
        // The answer is consumed only when the question is asked; otherwise it stays queued and is
        // dropped with the Rig.
        rig.prompt.answers << replace;
        rig.click("pushButton_Out");
        QVERIFY(QFile::exists(written));
        // When a suffix was appended, no file under the name as typed may also be created.
        if (typed != written)
            QVERIFY(!QFile::exists(typed));
        // The overwrite question, with the native path of the final name, is shown exactly when a
        // file of that name existed.
        QCOMPARE(rig.prompt.wasShown(QStringLiteral("question"),
                                     QDir::toNativeSeparators(QDir::current().filePath(written)) +
                                         QStringLiteral(" 已存在，是否覆盖？")),
                 existing);
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The content is still "kept" exactly when the user declined to replace it.
        QCOMPARE(file.readAll() == "kept", existing && !replace);
        if (existing && !replace)
            return;
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据导出成功!")));
        // Importing the written file proves the name chosen for it and its contents are readable
        // by the import.
        rig.prompt.paths << written;
        rig.prompt.texts << QStringLiteral("again");
        rig.importFile();
        QCOMPARE(storedSets().size(), 2);
    }

    // A set name is shown as it was typed, whatever it holds.
    void setNameShownAsTyped()
    {
        Rig rig;
        QVERIFY(
            Tool::addChannelData(channelSet(QStringLiteral("2024-05-06 09:30:12 50%1 %2 lab"), Model, 4)));
        rig.open();
        QCOMPARE(rig.names()->itemText(0), QStringLiteral("2024-05-06 09:30:12 50%1 %2 lab 4CH"));
    }

    void importTakesTheTranslatedOrSourceHeader_data()
    {
        // An empty column entry is passed to LanguageScope as it stands; the rows cover exporting
        // and importing in the same language and in different ones.
        QTest::addColumn<QString>("exportedIn");
        QTest::addColumn<QString>("importedIn");
        QTest::newRow("Chinese to Chinese") << "" << "";
        QTest::newRow("English to English") << "DAQ_en.qm" << "DAQ_en.qm";
        QTest::newRow("Chinese to English") << "" << "DAQ_en.qm";
    }
    void importTakesTheTranslatedOrSourceHeader()
    {
        QFETCH(QString, exportedIn);
        QFETCH(QString, importedIn);
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("t"), Model, 2)));
        const QString path = QDir::current().filePath(QStringLiteral("language.xlsx"));
        {
            const LanguageScope language(QStringLiteral(TOVREL_QM_DIR), exportedIn);
            QVERIFY(language.isReady());
            rig.open();
            rig.prompt.paths << path;
            rig.click("pushButton_Out");
        }
        const LanguageScope language(QStringLiteral(TOVREL_QM_DIR), importedIn);
        QVERIFY(language.isReady());
        // open rebuilds the dialog, so the import runs in a dialog made under the import language.
        rig.open();
        rig.prompt.paths << path;
        rig.prompt.texts << QStringLiteral("n");
        rig.importFile();
        // Two sets: the one stored first and the one imported from its export.
        QCOMPARE(storedSets().size(), 2);
    }

    // 207 channels are written, but only the first 200 are stored and the last stored number is
    // 200.
    void importStopsAtTwoHundredChannels()
    {
        Rig rig;
        rig.open();
        QVERIFY(makeXlsx(QStringLiteral("many.xlsx"),
                         QJsonObject{{"cells", exchangeCells(channelSet(QStringLiteral("x"), Model, 207))},
                                     {"strings", "inline"}}));
        rig.prompt.paths << QStringLiteral("many.xlsx");
        rig.prompt.texts << QStringLiteral("many");
        rig.importFile();
        const QList<Tool::Struct_ChannelData> sets = storedSets();
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.at(0).Number.size(), 200);
        QCOMPARE(sets.at(0).Number.last(), QStringLiteral("200"));
    }

    void importStopsAtFirstEmptyNumber()
    {
        Rig rig;
        rig.open();
        // Five channels occupy rows 4 to 8; removing A6, the third channel's number, ends the read
        // after rows 4 and 5, so 2 channels are stored.
        QJsonObject cells = exchangeCells(channelSet(QStringLiteral("x"), Model, 5));
        cells.remove(QStringLiteral("A6"));
        QVERIFY(makeXlsx(QStringLiteral("gap.xlsx"), QJsonObject{{"cells", cells}}));
        rig.prompt.paths << QStringLiteral("gap.xlsx");
        rig.prompt.texts << QStringLiteral("gap");
        rig.importFile();
        QCOMPARE(storedSets().size(), 1);
        QCOMPARE(storedSets().at(0).Number.size(), 2);
    }

    void cancelledOrBrokenNameStoresNothing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");
        // No text is queued, so the prompt for the set name returns nothing and the import stops
        // without a message.
        QTest::newRow("cancelled") << QStringList() << QString();
        QTest::newRow("line break") << QStringList{"a\nb"} << QStringLiteral("项目名称中不能有换行符!");
    }
    void cancelledOrBrokenNameStoresNothing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        Rig rig;
        rig.open();
        QVERIFY(makeXlsx(QStringLiteral("ok.xlsx"),
                         QJsonObject{{"cells", exchangeCells(channelSet(QStringLiteral("x"), Model, 2))}}));
        rig.prompt.paths << QStringLiteral("ok.xlsx");
        rig.prompt.texts.append(texts);
        rig.importFile();
        QCOMPARE(storedSets().size(), 0);
        if (!message.isEmpty())
            QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), message));
    }

    void importIntoRefusingStoreSaysSo()
    {
        Rig rig;
        rig.open();
        QVERIFY(makeXlsx(QStringLiteral("ok.xlsx"),
                         QJsonObject{{"cells", exchangeCells(channelSet(QStringLiteral("x"), Model, 2))}}));
        // Dropping the table makes storing fail after the file has been read, so the save-failure
        // path is taken.
        QSqlDatabase::database().exec(QStringLiteral("drop table ChannelData"));
        rig.prompt.paths << QStringLiteral("ok.xlsx");
        rig.prompt.texts << QStringLiteral("n");
        rig.importFile();
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据保存失败！")));
    }

    void exportNotWrittenSaysSo()
    {
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("t"), Model, 2)));
        rig.open();
        // The folder does not exist, so the file cannot be written and no file may appear.
        rig.prompt.paths << QDir::current().filePath(QStringLiteral("missing-folder/set.xlsx"));
        rig.click("pushButton_Out");
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据导出失败!")));
        QVERIFY(!QFile::exists(QStringLiteral("missing-folder/set.xlsx")));
    }

    void sheetNameRefusedIsAFailure()
    {
        // A translation of the sheet name that the workbook cannot take.
        struct BadSheetName : QTranslator
        {
            QString translate(const char *context, const char *source, const char *, int) const override
            {
                // Translates only the sheet name in this dialog's context and returns an empty
                // string for every other text, which Qt treats as no translation, so all other
                // texts keep their source form.
                return QLatin1String(context) == QLatin1String("ChannelConfigDisplay") &&
                               QString::fromUtf8(source) == QStringLiteral("参数")
                           ? QStringLiteral("Param[1]")
                           : QString();
            }
            bool isEmpty() const override { return false; }
        } translator;
        Rig rig;
        QVERIFY(Tool::addChannelData(channelSet(QStringLiteral("t"), Model, 2)));
        rig.open();
        // Installed after open, so only texts fetched during the export click are translated; it
        // is removed right after the click, and the checks that follow show the export already ran
        // within it.
        QCoreApplication::installTranslator(&translator);
        rig.prompt.paths << QDir::current().filePath(QStringLiteral("named.xlsx"));
        rig.click("pushButton_Out");
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("数据导出失败!")));
        QVERIFY(!QFile::exists(QStringLiteral("named.xlsx")));
    }

    void writesSetToLogger()
    {
        Rig rig;
        // A simulated logger served over TCP, checked to be listening before the dialog connects
        // to it.
        const Served<Vq30Sim> logger(ModbusSim::vq30(), SimEndpoint::Link::Tcp);
        QVERIFY(logger.endpoint->isListening());
        // Used only for its lists, so each channel holds a type, range, wire and unit that the
        // device's own lists contain.
        CollectionVQ30 lists;
        const QString type = QStringLiteral("直流电压");
        Tool::Struct_ChannelData set = channelSet(QStringLiteral("dc"), Model, 4);
        for (int i = 0; i < 4; ++i) {
            set.Type[i] = type;
            set.Range[i] = lists.GetFunctionList(type).first();
            set.Wire[i] = lists.GetWireList(type).first();
            set.Unit[i] = lists.GetUnitList(type).first();
        }
        QVERIFY(Tool::addChannelData(set));
        // The third channel's coefficient block is refused.
        logger.sim->setException(quint16(0x0010 + 2 * 2), 4);
        ChannelConfigDisplay &dialog =
            rig.open(vq30Device(logger.endpoint->address(), QString::number(logger.endpoint->port())), {});
        rig.click("pushButton_Set");
        // The write runs outside the click, so the test waits for the message that ends it.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.prompt.shown.isEmpty(), 30000);
        QCOMPARE(rig.prompt.shown.last().text, QStringLiteral("参数设置失败！"));
        // After the failure the Set button is enabled again, so the user can retry.
        QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->isEnabled());
        // Even though the write failed, the dialog hands back all 4 channels of the stored set,
        // numbered up to 4 and carrying its type and its B offset of 0.5.
        const QList<Struct_Channel> adopted = dialog.GetChannels();
        QCOMPARE(adopted.size(), 4);
        QCOMPARE(adopted.at(3).Number, 4u);
        QCOMPARE(adopted.at(0).Type, type);
        QCOMPARE(adopted.at(0).Offset_B, 0.5f);
    }
};

TOVREL_TEST_MAIN(ChannelConfigDisplayTest)
#include "tst_channelconfigdisplay.moc"
