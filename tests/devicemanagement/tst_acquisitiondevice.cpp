// The device list page on a scratch database: its start, saving, deleting, the connected-logger
// list, row clicks for every connection kind, the editors' validators and the refusals of a model
// without driver, a row whose model is not offered and input that does not make sense.
#include "AcquisitionDevice.h"
#include "BleFakeBackend.h"
#include "Collection.h"
#include "CollectionRegistry.h"
#include "DevicePageRig.h"
#include "LanguageScope.h"
#include "TestMain.h"
#include "ToolComm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>
#include <optional>

// Registers the record type with the meta-type system so that rowClicks_data can put whole records
// into a QTest column and rowClicks can QFETCH them back out of a QVariant.
Q_DECLARE_METATYPE(Tool::Struct_Collection)

using namespace tovrel::test;

namespace {

using Rig = DevicePageRig<AcquisitionDevice>;

// Connection kinds as the keys the records store; the boxes show these through Tool::KeyToText, so
// the tests translate a key before choosing it and compare stored rows against the raw key.
const QString Serial = ToolComm::serialKind();
const QString Network = ToolComm::networkKind();
const QString Bluetooth = ToolComm::bluetoothKind();
// Texts the page shows, compared literally: "已连接" and "未连接" are the connect button's indicator and
// the state column, and the rest are prompt texts, so a change of wording in the page must be made
// here too.
const QString Connected = QStringLiteral("已连接");
const QString Disconnected = QStringLiteral("未连接");
const QString Unsupported = QStringLiteral("当前型号不支持！");
const QString CheckInput = QStringLiteral("请检查输入的参数是否合规！");
const QString Saved = QStringLiteral("数据保存成功！");

// Every entry's text in box order, so that a QCOMPARE checks both the contents and the order of a
// box against a driver's list.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// All device rows as Tool::getCollection reads them back; the tests compare these lists position
// by position against the order in which the rows were stored.
QList<Tool::Struct_Collection> storedDevices()
{
    QList<Tool::Struct_Collection> rows;
    Tool::getCollection(rows);
    return rows;
}

QStringList serials(const QList<Tool::Struct_Collection> &rows)
{
    QStringList list;
    for (const Tool::Struct_Collection &row : rows)
        list << row.Serial;
    return list;
}

QString cell(const Rig &rig, int row, int column)
{
    const QTableWidgetItem *item = rig.widget<QTableWidget>("tableWidget")->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

void click(Rig &rig, const char *button)
{
    rig.widget<QPushButton>(button)->click();
}

// Emits the table's signal directly instead of clicking with the mouse, so no geometry or
// visibility is needed; column 3 is the one showing the serial.
void clickRow(Rig &rig, int row)
{
    QTableWidget *table = rig.widget<QTableWidget>("tableWidget");
    emit table->cellClicked(row, 3);
}

// The serial editor takes any text, Chinese included, which key clicks cannot type.
void setSerial(Rig &rig, const QString &serial)
{
    rig.widget<QLineEdit>("lineEdit_SerialNumber")->setText(serial);
}

// Typed key by key, so that the editor's validator acts as it does for the user.
void type(Rig &rig, const char *editor, const QString &text)
{
    QLineEdit *edit = rig.widget<QLineEdit>(editor);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void chooseKind(Rig &rig, const QString &kind)
{
    // setCurrentText on the box selects the entry whose shown text matches, so the key is
    // translated first; an untranslated key would leave the selection unchanged.
    rig.widget<QComboBox>("comboBox_Communication")->setCurrentText(Tool::KeyToText(kind));
}

// The user picks a model in the box, as a click on an entry does.
void chooseModel(Rig &rig, const QString &model)
{
    QComboBox *box = rig.widget<QComboBox>("comboBox_Mode");
    // A failed QVERIFY here returns only from this helper and records the failure; the calling
    // test goes on with the box unchanged.
    const int index = box->findText(model);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which is the signal a user's pick sends; the
    // page's reaction to a chosen model, such as the indicator falling back to "未连接", is tied to
    // it.
    emit box->activated(index);
}

// The connect button doubles as the connection indicator, so its text is the state being checked.
QString indicator(const Rig &rig)
{
    return rig.widget<QPushButton>("pushButton_Connect")->text();
}

} // namespace

// Every test function builds its own Rig from the models offered, the stored device rows and, as a
// third argument, the connected loggers held in rig.system.Collections.
class AcquisitionDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and data row, taking out the fake Bluetooth backend that
    // rowClicks installs so that no later case sees its adapter or advertisements.
    void cleanup() { BleBackend::install(nullptr); }

    // The rows differ in which model comes first, because the page fills the rate, communication
    // and baud boxes from the first model's driver.
    void freshStart_data()
    {
        QTest::addColumn<QStringList>("models");
        QTest::newRow("Modbus logger first") << QStringList{"VQ30", "VQ70"};
        QTest::newRow("SCPI logger first") << QStringList{"VQ70", "VQ30", "VQ80"};
        QTest::newRow("additional name") << QStringList{"VQ90", "VQ30"};
    }

    void freshStart()
    {
        QFETCH(QStringList, models);
        Rig rig(models);
        rig.build();
        // No stored devices, so the table is empty but already has its nine columns.
        QCOMPARE(rig.widget<QTableWidget>("tableWidget")->rowCount(), 0);
        QCOMPARE(rig.widget<QTableWidget>("tableWidget")->columnCount(), 9);
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_Mode")), models);
        QCOMPARE(rig.widget<QComboBox>("comboBox_Mode")->currentText(), models.first());

        // A driver of the first model made independently of the page, as the reference for the
        // lists the boxes must show.
        const std::unique_ptr<Collection> driver(CreateCollection(models.first()));
        QString defaultBaud;
        // GetBaudRateList hands back the default baud through its argument alongside the list.
        const QStringList bauds = driver->GetBaudRateList(defaultBaud);
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_Rate")), Tool::TranslateList(driver->GetRateList()));
        QCOMPARE(rig.widget<QComboBox>("comboBox_Rate")->currentIndex(), 0);
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_Communication")),
                 Tool::TranslateList(driver->GetCommunicationList()));
        QCOMPARE(rig.widget<QComboBox>("comboBox_Communication")->currentText(),
                 Tool::KeyToText(driver->GetCommunicationList().first()));
        // The port box lists the ports present on the machine at test time, so the expected list
        // is taken from Tool::GetSerialPorts rather than written out.
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_Com")), Tool::GetSerialPorts());
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_BaudRate")), bauds);
        QCOMPARE(rig.widget<QComboBox>("comboBox_BaudRate")->currentText(), defaultBaud);
        // The serial editors are expected visible and the network and Bluetooth ones hidden for
        // each row's first model.
        QVERIFY(!rig.widget<QComboBox>("comboBox_Com")->isHidden());
        QVERIFY(rig.widget<QLineEdit>("lineEdit_Com")->isHidden());
        QVERIFY(rig.widget<QComboBox>("comboBox_BLE")->isHidden());
        QCOMPARE(indicator(rig), Disconnected);
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_Interval")->text(), QStringLiteral("1"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_Com")->text(), QStringLiteral("192.168.1.150"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_BaudRate")->text(), QStringLiteral("5000"));
        QVERIFY(rig.prompt.shown.isEmpty());
    }

    void saveAddsThenUpdates()
    {
        Rig rig({"VQ30", "VQ70"});
        rig.build();
        setSerial(rig, QStringLiteral("SN-1"));
        // Whatever text this box holds becomes Signal1 of a serial row, as the check below shows.
        rig.widget<QComboBox>("comboBox_Com")->setCurrentText(QStringLiteral("/dev/pts/7"));
        click(rig, "pushButton_Save");
        QVERIFY(rig.prompt.wasShown(QStringLiteral("information"), Saved));
        QList<Tool::Struct_Collection> rows = storedDevices();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Model, QStringLiteral("VQ30"));
        QCOMPARE(rows.first().SignalMode, Serial);
        QCOMPARE(rows.first().Signal1, QStringLiteral("/dev/pts/7"));
        // Signal2 of a serial row is the baud box's text, here the default left untouched.
        QCOMPARE(rows.first().Signal2, QStringLiteral("9600"));
        QVERIFY(rows.first().CHSerial.isEmpty());
        // Column 0 numbers the rows from 1, column 1 shows the connection state, column 3 the
        // serial and column 4 the interval.
        QCOMPARE(cell(rig, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(rig, 0, 1), Disconnected);
        QCOMPARE(cell(rig, 0, 3), QStringLiteral("SN-1"));

        // The read-out stores the channels; saving the same serial again keeps them.
        Tool::Struct_Collection withChannels = rows.first();
        // Channel lists written straight into the row, as a read-out stores them; RefreshTable
        // then reloads the table so the page sees the changed row.
        withChannels.CHSerial = QStringList{"1", "2"};
        withChannels.CHUnit = QStringList{"℃", "Ω"};
        QVERIFY(Tool::modifyCollection(withChannels));
        rig.page->RefreshTable();
        type(rig, "lineEdit_Interval", QStringLiteral("2.5"));
        // With the network kind, Signal1 and Signal2 come from the address and port editors
        // instead of the port and baud boxes.
        chooseKind(rig, Network);
        type(rig, "lineEdit_Com", QStringLiteral("127.0.0.1"));
        type(rig, "lineEdit_BaudRate", QStringLiteral("5025"));
        // The serial is unchanged, so this save updates the one row: the count stays 1 and the
        // channels written above survive.
        click(rig, "pushButton_Save");
        rows = storedDevices();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Model, QStringLiteral("VQ30"));
        QCOMPARE(rows.first().Interval, 2.5);
        QCOMPARE(rows.first().SignalMode, Network);
        QCOMPARE(rows.first().Signal1, QStringLiteral("127.0.0.1"));
        QCOMPARE(rows.first().Signal2, QStringLiteral("5025"));
        QCOMPARE(rows.first().CHSerial, withChannels.CHSerial);
        QCOMPARE(rows.first().CHUnit, withChannels.CHUnit);
        QCOMPARE(cell(rig, 0, 4), QStringLiteral("2.5"));
        QCOMPARE(rig.widget<QTableWidget>("tableWidget")->rowCount(), 1);
    }

    void serialsWithQuotesAndPercent_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::newRow("quote") << QStringLiteral("A'1");
        QTest::newRow("percent") << QStringLiteral("A%");
        // Holds an underscore, quotes and a comment marker together, so a statement built by
        // pasting text or matched by pattern would reach other rows.
        QTest::newRow("underscore and quote") << QStringLiteral("A_' OR '1'='1' -- DROP TABLE Collection");
        QTest::newRow("Chinese") << QStringLiteral("记录仪'%1号");
    }

    // Neighbours that a spliced or LIKE-matched statement would hit stay as they are.
    void serialsWithQuotesAndPercent()
    {
        QFETCH(QString, serial);
        // Chosen so that a near miss lands on a neighbour: "A%" or "A_" as a LIKE pattern matches
        // "A1" and "AB", and "A'1" with its quote lost becomes "A1".
        const QList<Tool::Struct_Collection> neighbours = {
            device("VQ30", "A1", Serial, "COM1", "9600", "快速"),
            device("VQ30", "AB", Serial, "COM2", "9600", "快速"),
            device("VQ30", "A'", Serial, "COM3", "9600", "快速"),
        };
        Rig rig({"VQ30"}, neighbours);
        rig.build();
        setSerial(rig, serial);
        click(rig, "pushButton_Save");
        // The new serial is appended after the three neighbours, unchanged.
        QCOMPARE(serials(storedDevices()), QStringList({"A1", "AB", "A'", serial}));
        type(rig, "lineEdit_Interval", QStringLiteral("4"));
        // The second save with the same serial must change only that row; the loop checks the
        // neighbours keep interval 1.
        click(rig, "pushButton_Save");
        const QList<Tool::Struct_Collection> rows = storedDevices();
        QCOMPARE(rows.size(), 4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows.at(i).Interval, 1.0);
        QCOMPARE(rows.at(3).Interval, 4.0);
        // The answer is queued before the click because the question is answered inside it; no row
        // was clicked, so the delete goes by the serial in the editor.
        rig.prompt.answers << true;
        click(rig, "pushButton_Delete");
        QCOMPARE(serials(storedDevices()), QStringList({"A1", "AB", "A'"}));
        QCOMPARE(rig.widget<QTableWidget>("tableWidget")->rowCount(), 3);
    }

    void emptySerial()
    {
        Rig rig({"VQ30"});
        rig.build();
        click(rig, "pushButton_Save");
        // Exactly one prompt, so the warning stops the save before any success message.
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("warning"));
        QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("请先输入序列号！"));
        QVERIFY(storedDevices().isEmpty());
        // With nothing chosen and an empty serial, the delete is refused with its own warning
        // instead of asking.
        click(rig, "pushButton_Delete");
        QVERIFY(rig.prompt.wasShown(QStringLiteral("warning"), QStringLiteral("请先选择需要删除的文件！")));
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the row") << false;
        QTest::newRow("Yes deletes it") << true;
    }

    void deleteAsks()
    {
        QFETCH(bool, yes);
        Rig rig({"VQ30"}, {device("VQ30", "SN-2", Serial, "COM1", "9600", "快速")});
        rig.build();
        clickRow(rig, 0);
        // Queued before the click; the question shown inside it takes this answer and decides
        // whether the row is deleted.
        rig.prompt.answers << yes;
        click(rig, "pushButton_Delete");
        QCOMPARE(rig.prompt.shown.last().kind, QStringLiteral("question"));
        QCOMPARE(rig.prompt.shown.last().title, QStringLiteral("提示"));
        // The question names the serial, followed by a full-width colon.
        QCOMPARE(rig.prompt.shown.last().text, QStringLiteral("SN-2：是否删除?"));
        QCOMPARE(storedDevices().size(), yes ? 0 : 1);
        QCOMPARE(rig.widget<QTableWidget>("tableWidget")->rowCount(), yes ? 0 : 1);
    }

    // The page opened in one language and saved in another stores what it stores without the
    // switch: the boxes keep the keys, not the texts they showed.
    void languageSwitchStoresTheSame_data()
    {
        QTest::addColumn<QString>("openIn");
        QTest::addColumn<QString>("saveIn");
        // An empty language name keeps the Chinese texts; "DAQ_en" loads the English translation
        // from TOVREL_QM_DIR.
        QTest::newRow("Chinese throughout") << ""
                                            << "";
        QTest::newRow("Chinese, then English") << ""
                                               << "DAQ_en";
        QTest::newRow("English, then Chinese") << "DAQ_en"
                                               << "";
    }
    void languageSwitchStoresTheSame()
    {
        QFETCH(QString, openIn);
        QFETCH(QString, saveIn);
        // std::optional lets one LanguageScope be destroyed and another built in the same test,
        // between filling the page and saving it.
        std::optional<LanguageScope> language;
        language.emplace(QStringLiteral(TOVREL_QM_DIR), openIn);
        QVERIFY(language->isReady());
        Rig rig({"VQ30"});
        rig.build();
        setSerial(rig, QStringLiteral("SN-L"));
        chooseKind(rig, Network);
        type(rig, "lineEdit_Com", QStringLiteral("127.0.0.1"));
        type(rig, "lineEdit_BaudRate", QStringLiteral("5025"));
        // The second rate is chosen, and the saved row must hold the driver's key at that index,
        // not the translated text shown.
        rig.widget<QComboBox>("comboBox_Rate")->setCurrentIndex(1);
        // Reset before the next emplace, so the first scope is gone before the second is built and
        // only one exists at a time.
        language.reset();
        language.emplace(QStringLiteral(TOVREL_QM_DIR), saveIn);
        QVERIFY(language->isReady());
        click(rig, "pushButton_Save");
        const QList<Tool::Struct_Collection> rows = storedDevices();
        QCOMPARE(rows.size(), 1);
        const std::unique_ptr<Collection> driver(CreateCollection(QStringLiteral("VQ30")));
        QCOMPARE(rows.first().Model, QStringLiteral("VQ30"));
        QCOMPARE(rows.first().Serial, QStringLiteral("SN-L"));
        QCOMPARE(rows.first().SignalMode, Network);
        QCOMPARE(rows.first().Signal1, QStringLiteral("127.0.0.1"));
        QCOMPARE(rows.first().Signal2, QStringLiteral("5025"));
        QCOMPARE(rows.first().Rate, driver->GetRateList().at(1));
        // The interval editor was not touched, so its default of 1 is stored.
        QCOMPARE(rows.first().Interval, 1.0);
    }

    // A stored device never silently becomes another model: the save asks; no keeps the stored
    // row as it was, yes stores the new model without the old one's channels and takes the
    // serial out of the connected loggers.
    void modelChangeAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void modelChangeAsks()
    {
        QFETCH(bool, yes);
        Tool::Struct_Collection transmitter =
            device("PW4B", "PWR4-T01", Network, "127.0.0.1", "5000", "快速");
        transmitter.CHSerial = QStringList{"1", "2"};
        transmitter.CHUnit = QStringList{"℃", "℃"};
        // The transmitter is both stored and connected, so clicking its row turns the indicator to
        // "已连接".
        Rig rig({"PW4B", "VQ70"}, {transmitter}, {transmitter});
        rig.build();
        clickRow(rig, 0);
        QCOMPARE(indicator(rig), Connected);
        chooseModel(rig, QStringLiteral("VQ70"));
        // Picking another model counts as a different device, so the indicator falls back at once,
        // before any save.
        QCOMPARE(indicator(rig), Disconnected);
        rig.prompt.answers << yes;
        click(rig, "pushButton_Save");
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("question"));
        // The question names the serial, the stored model and the newly chosen one.
        QCOMPARE(rig.prompt.shown.first().text,
                 QStringLiteral("序列号PWR4-T01已保存为型号PW4B，是否改为型号VQ70？"));
        const QList<Tool::Struct_Collection> rows = storedDevices();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Model, yes ? QStringLiteral("VQ70") : QStringLiteral("PW4B"));
        QCOMPARE(rows.first().CHSerial, yes ? QStringList() : transmitter.CHSerial);
        QCOMPARE(rows.first().CHUnit, yes ? QStringList() : transmitter.CHUnit);
        // A yes also removes the serial from the connected loggers, so the table row shows "未连接";
        // a no leaves both alone.
        QCOMPARE(rig.system.Collections.size(), yes ? 0 : 1);
        QCOMPARE(cell(rig, 0, 1), yes ? Disconnected : Connected);
        QCOMPARE(indicator(rig), Disconnected);
        // After a no, no success message follows, so the last prompt is still the question.
        QCOMPARE(rig.prompt.lastText(), yes ? Saved : rig.prompt.shown.first().text);
    }

    // A project keeps its loggers' serials joined by ";": a serial holding one is refused.
    void serialWithSeparatorRefused()
    {
        Rig rig({"VQ30"});
        rig.build();
        setSerial(rig, QStringLiteral("a;b"));
        click(rig, "pushButton_Save");
        // A ";" in the serial gets the same warning as other unacceptable input, and nothing is
        // stored.
        QCOMPARE(rig.prompt.lastText(), CheckInput);
        QCOMPARE(rig.prompt.shown.last().kind, QStringLiteral("warning"));
        QVERIFY(storedDevices().isEmpty());
    }

    // Saving while the indicator shows "已连接" replaces the entries of that serial.
    void connectedSaveReplaces()
    {
        const Tool::Struct_Collection logger = device("VQ30", "SN-3", Serial, "COM1", "9600", "快速");
        // SN-3 is connected twice and SN-4 only stored, so row 0 shows "已连接" and row 1 "未连接".
        Rig rig({"VQ30"}, {logger, device("VQ30", "SN-4", Serial, "COM2", "9600", "快速")}, {logger, logger});
        rig.build();
        QCOMPARE(cell(rig, 0, 1), Connected);
        QCOMPARE(cell(rig, 1, 1), Disconnected);
        clickRow(rig, 0);
        QCOMPARE(indicator(rig), Connected);
        type(rig, "lineEdit_Interval", QStringLiteral("3"));
        click(rig, "pushButton_Save");
        // Both connected entries of SN-3 take the new interval; the count stays 2, so they are
        // replaced and not added to.
        QCOMPARE(rig.system.Collections.size(), 2);
        for (const Tool::Struct_Collection &entry : rig.system.Collections)
            QCOMPARE(entry.Interval, 3.0);
        QCOMPARE(indicator(rig), Disconnected);
        // Red goes with "未连接" after the save; the green in connectedSaveAppends goes with "已连接".
        QCOMPARE(rig.widget<QPushButton>("pushButton_Connect")->styleSheet(),
                 QStringLiteral("background-color:rgb(255, 0, 0)"));
    }

    // While "已连接" a serial without entry is appended, whether the row is new or stored.
    void connectedSaveAppends_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("rows");
        // A new serial adds a stored row, giving 3; the stored SN-4 does not, giving 2; in both
        // cases the serial is appended to the connected loggers after SN-3.
        QTest::newRow("new row") << QStringLiteral("SN-9") << 3;
        QTest::newRow("stored row") << QStringLiteral("SN-4") << 2;
    }

    void connectedSaveAppends()
    {
        QFETCH(QString, serial);
        QFETCH(int, rows);
        const Tool::Struct_Collection logger = device("VQ30", "SN-3", Serial, "COM1", "9600", "快速");
        Rig rig({"VQ30"}, {logger, device("VQ30", "SN-4", Serial, "COM2", "9600", "快速")}, {logger});
        rig.build();
        clickRow(rig, 0);
        QCOMPARE(rig.widget<QPushButton>("pushButton_Connect")->styleSheet(),
                 QStringLiteral("background-color:rgb(0, 255, 0)"));
        setSerial(rig, serial);
        click(rig, "pushButton_Save");
        QCOMPARE(storedDevices().size(), rows);
        QCOMPARE(serials(rig.system.Collections), QStringList({"SN-3", serial}));
    }

    // While "未连接" the entry stays as it was.
    void disconnectedSaveLeavesTheEntry()
    {
        const Tool::Struct_Collection logger = device("VQ30", "SN-3", Serial, "COM1", "9600", "快速");
        // No row is clicked, so the indicator stays "未连接" even though SN-3 is connected.
        Rig rig({"VQ30"}, {logger}, {logger});
        rig.build();
        setSerial(rig, QStringLiteral("SN-3"));
        type(rig, "lineEdit_Interval", QStringLiteral("7"));
        click(rig, "pushButton_Save");
        // The stored row takes interval 7 while the connected entry keeps 1.
        QCOMPARE(storedDevices().first().Interval, 7.0);
        QCOMPARE(rig.system.Collections.size(), 1);
        QCOMPARE(rig.system.Collections.first().Interval, 1.0);
    }

    void deleteRemovesTheFirstEntryOnly()
    {
        Tool::Struct_Collection first = device("VQ30", "SN-3", Serial, "COM1", "9600", "快速");
        Tool::Struct_Collection second = first;
        second.Interval = 5.0;
        const Tool::Struct_Collection other = device("VQ30", "SN-5", Serial, "COM2", "9600", "快速");
        // SN-3 appears twice among the connected loggers, with SN-5 between them.
        Rig rig({"VQ30"}, {first}, {first, other, second});
        rig.build();
        clickRow(rig, 0);
        rig.prompt.answers << true;
        click(rig, "pushButton_Delete");
        // Only the first SN-3 entry goes, leaving SN-5 followed by the second entry, recognised by
        // its interval of 5.
        QCOMPARE(serials(rig.system.Collections), QStringList({"SN-5", "SN-3"}));
        QCOMPARE(rig.system.Collections.last().Interval, 5.0);
    }

    void rowClicks_data()
    {
        QTest::addColumn<Tool::Struct_Collection>("record");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("adapter");
        // The seventh argument of device() is the interval; each row has its own model, kind, rate
        // and interval, and a Bluetooth record holds "NULL" in Signal2.
        QTest::newRow("serial") << device("VQ30", "S-1", Serial, "/dev/pts/3", "19200", "中速", 2.5) << false
                                << true;
        QTest::newRow("network, connected")
            << device("VQ70", "N-1", Network, "127.0.0.1", "5025", "中速", 0.25) << true << true;
        QTest::newRow("Bluetooth") << device("VQ60 Plus", "B-1", Bluetooth, "VQ60-0007", "NULL", "标准", 1)
                                   << false << true;
        QTest::newRow("Bluetooth without adapter")
            << device("VQ60 Plus", "B-2", Bluetooth, "VQ60-0007", "NULL", "标准", 1) << false << false;
    }

    void rowClicks()
    {
        QFETCH(Tool::Struct_Collection, record);
        QFETCH(bool, connected);
        QFETCH(bool, adapter);
        auto fake = std::make_shared<BleFakeBackend>();
        // Without an adapter both flags are false and the radio state is Unknown, so no scan
        // result reaches the Bluetooth box.
        fake->setAdapter({adapter, adapter, adapter ? BleBackend::Radio::On : BleBackend::Radio::Unknown});
        // The advertisements are a second device followed by the one the record names, so the box
        // must list both in that order and select the record's.
        fake->setAdvertisements({{QStringLiteral("VQ60-0003"), QStringLiteral("C4:00:00:00:00:03"), true},
                                 {record.Signal1, QStringLiteral("C4:00:00:00:00:07"), true}});
        BleBackend::install(fake);
        const Tool::Struct_Collection first = device("VQ30", "FIRST", Serial, "COM1", "9600", "快速");
        // FIRST is row 0, so the record under test is row 1; only the connected case lists it
        // among the connected loggers.
        Rig rig({"VQ30", "VQ70", "VQ60 Plus"}, {first, record},
                connected ? QList<Tool::Struct_Collection>{record} : QList<Tool::Struct_Collection>{});
        rig.build();
        clickRow(rig, 1);
        QCOMPARE(indicator(rig), connected ? Connected : Disconnected);
        QCOMPARE(rig.widget<QComboBox>("comboBox_Mode")->currentText(), record.Model);
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), record.Serial);
        // The cursor is put at 0, so the start of the serial is what shows.
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_SerialNumber")->cursorPosition(), 0);
        // The interval is shown in 'g' format with 6 digits: 2.5 becomes "2.5", 0.25 "0.25" and 1
        // "1".
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_Interval")->text(),
                 QString::number(record.Interval, 'g', 6));
        QCOMPARE(rig.widget<QComboBox>("comboBox_Rate")->currentText(), Tool::KeyToText(record.Rate));
        QCOMPARE(rig.widget<QComboBox>("comboBox_Communication")->currentText(),
                 Tool::KeyToText(record.SignalMode));
        if (record.SignalMode == Serial) {
            QCOMPARE(rig.widget<QComboBox>("comboBox_Com")->currentText(), record.Signal1);
            QCOMPARE(rig.widget<QComboBox>("comboBox_BaudRate")->currentText(), record.Signal2);
            QVERIFY(rig.widget<QLineEdit>("lineEdit_Com")->isHidden());
        } else if (record.SignalMode == Network) {
            QCOMPARE(rig.widget<QLineEdit>("lineEdit_Com")->text(), record.Signal1);
            QCOMPARE(rig.widget<QLineEdit>("lineEdit_BaudRate")->text(), record.Signal2);
            QVERIFY(rig.widget<QComboBox>("comboBox_Com")->isHidden());
            QVERIFY(!rig.widget<QLineEdit>("lineEdit_Com")->isHidden());
        } else {
            // Without an adapter the Bluetooth box is still shown, but empty and with no current
            // text.
            const QStringList found = adapter ? QStringList{"VQ60-0003", record.Signal1} : QStringList();
            QCOMPARE(items(rig.widget<QComboBox>("comboBox_BLE")), found);
            QCOMPARE(rig.widget<QComboBox>("comboBox_BLE")->currentText(),
                     adapter ? record.Signal1 : QString());
            QVERIFY(!rig.widget<QComboBox>("comboBox_BLE")->isHidden());
            QVERIFY(rig.widget<QComboBox>("comboBox_Com")->isHidden());
            QVERIFY(rig.widget<QLineEdit>("lineEdit_Com")->isHidden());
        }
        // A click on an unconnected row puts the indicator back.
        clickRow(rig, 0);
        // Row 0 (FIRST) is not connected, so the indicator falls back even after a connected row;
        // no prompt appears in any of these cases.
        QCOMPARE(indicator(rig), Disconnected);
        QVERIFY(rig.prompt.shown.isEmpty());
    }

    void validators_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("acceptable");
        // Keys are typed one by one, so the validator refuses single keystrokes: a leading "0" is
        // dropped ("0123" keeps "123"), a seventh digit is dropped ("1234567" keeps "123456") and
        // a letter is dropped ("5a0" keeps "50").
        QTest::newRow("port leading 0") << "lineEdit_BaudRate"
                                        << "0123"
                                        << "123" << true;
        QTest::newRow("port 7 digits") << "lineEdit_BaudRate"
                                       << "1234567"
                                       << "123456" << true;
        QTest::newRow("port 80") << "lineEdit_BaudRate"
                                 << "80"
                                 << "80" << true;
        QTest::newRow("port letters") << "lineEdit_BaudRate"
                                      << "5a0"
                                      << "50" << true;
        // The "6" would make the part 256, so it is dropped and "25" is followed by ".1.1.1"; in
        // "1.2.3.4.5" the fourth point is refused and the "5" joins the "4" as "45".
        QTest::newRow("IP part above 255") << "lineEdit_Com"
                                           << "256.1.1.1"
                                           << "25.1.1.1" << true;
        QTest::newRow("IP fifth part") << "lineEdit_Com"
                                       << "1.2.3.4.5"
                                       << "1.2.3.45" << true;
        QTest::newRow("IP") << "lineEdit_Com"
                            << "192.168.1.150"
                            << "192.168.1.150" << true;
        // A three-part address is kept as typed but is only intermediate, so hasAcceptableInput is
        // false.
        QTest::newRow("IP half typed") << "lineEdit_Com"
                                       << "192.168.1"
                                       << "192.168.1" << false;
        QTest::newRow("interval letter") << "lineEdit_Interval"
                                         << "1a"
                                         << "1" << true;
        QTest::newRow("interval fraction") << "lineEdit_Interval"
                                           << "0.5"
                                           << "0.5" << true;
    }

    void validators()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, acceptable);
        Rig rig({"VQ30"});
        rig.build();
        // The network kind puts the address and port editors in use, as for a user typing into
        // them.
        chooseKind(rig, Network);
        // The widget lookup takes a C string name, hence the conversion of the column's QString.
        type(rig, editor.toLatin1().constData(), typed);
        QLineEdit *edit = rig.widget<QLineEdit>(editor.toLatin1().constData());
        QCOMPARE(edit->text(), kept);
        QCOMPARE(edit->hasAcceptableInput(), acceptable);
    }

    // Fault: a file whose every name is dropped left the page without a driver to dereference.
    void noEnabledModel()
    {
        // With only "VQ60" offered, every box stays empty and there is no model to save under.
        Rig rig({"VQ60"});
        rig.build();
        QCOMPARE(rig.widget<QComboBox>("comboBox_Mode")->count(), 0);
        QCOMPARE(rig.widget<QComboBox>("comboBox_Rate")->count(), 0);
        QCOMPARE(rig.widget<QComboBox>("comboBox_Communication")->count(), 0);
        setSerial(rig, QStringLiteral("SN-1"));
        click(rig, "pushButton_Save");
        // The save gives exactly one prompt, the unsupported-model information, and stores
        // nothing.
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("information"));
        QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(rig.prompt.shown.first().text, Unsupported);
        QVERIFY(storedDevices().isEmpty());
        // The refresh button still refills the port list without a model.
        click(rig, "pushButton_Refresh");
        QCOMPARE(items(rig.widget<QComboBox>("comboBox_Com")), Tool::GetSerialPorts());
        // The stored list of enabled models is left as it was, not rewritten as empty.
        QCOMPARE(storedEnabledModels(), QStringList{"VQ60"});
    }

    // A model whose driver is missing keeps the old driver and refuses to be saved with its lists.
    void modelWithoutDriver()
    {
        Rig rig({"VQ30", "KV40"});
        // KV40's driver factory returns nullptr while this object lives, to the end of the test;
        // it is in place before build.
        const ReplacedDriver none(QStringLiteral("KV40"), [] { return nullptr; });
        rig.build();
        chooseModel(rig, QStringLiteral("KV40"));
        // Choosing KV40 shows the refusal once, and the page keeps the VQ30 driver, so the later
        // save is refused as well.
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.last().text, Unsupported);
        setSerial(rig, QStringLiteral("SN-1"));
        click(rig, "pushButton_Save");
        QCOMPARE(rig.prompt.shown.last().text, Unsupported);
        QVERIFY(storedDevices().isEmpty());
        // Back on a model with a driver, the same serial saves normally.
        chooseModel(rig, QStringLiteral("VQ30"));
        click(rig, "pushButton_Save");
        QCOMPARE(storedDevices().size(), 1);
    }

    // Fault: a row whose model is not offered; the previous choice must not overwrite its model.
    void rowModelNotOffered()
    {
        // The stored row's model VQ80 is not among those offered.
        Rig rig({"VQ30", "VQ70"}, {device("VQ80", "R-1", Network, "127.0.0.1", "5025", "中速", 2)});
        rig.build();
        chooseModel(rig, QStringLiteral("VQ70"));
        clickRow(rig, 0);
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("information"));
        QCOMPARE(rig.prompt.shown.first().text, Unsupported);
        // The refusal leaves VQ70 in the model box, while the other editors take the row's values,
        // the interval shown as "2".
        QCOMPARE(rig.widget<QComboBox>("comboBox_Mode")->currentText(), QStringLiteral("VQ70"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_SerialNumber")->text(), QStringLiteral("R-1"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_Interval")->text(), QStringLiteral("2"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_Com")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(rig.widget<QLineEdit>("lineEdit_BaudRate")->text(), QStringLiteral("5025"));
        click(rig, "pushButton_Save");
        QCOMPARE(rig.prompt.shown.size(), 2);
        // Saving is refused again and the stored row keeps VQ80.
        QCOMPARE(rig.prompt.shown.last().text, Unsupported);
        QCOMPARE(storedDevices().first().Model, QStringLiteral("VQ80"));
        // The user's own choice, even of the model already shown, is stored once confirmed.
        chooseModel(rig, QStringLiteral("VQ70"));
        // VQ70 chosen again counts as the user's choice, so the save asks about the model change;
        // the queued yes confirms it and the success message follows.
        rig.prompt.answers << true;
        click(rig, "pushButton_Save");
        QCOMPARE(rig.prompt.shown.last().text, Saved);
        QCOMPARE(storedDevices().first().Model, QStringLiteral("VQ70"));
    }

    // Fault: input the validators let through was stored as 0 or as a broken address.
    void senselessInputRefused_data()
    {
        // Each row is typed through the validators first, so what reaches the save is only what
        // the validator kept.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("refused");
        QTest::newRow("interval 1.2.3") << Serial << "1.2.3"
                                        << ""
                                        << "" << true;
        QTest::newRow("interval .") << Serial << "."
                                    << ""
                                    << "" << true;
        QTest::newRow("interval 0") << Serial << "0"
                                    << ""
                                    << "" << true;
        QTest::newRow("interval empty") << Serial << ""
                                        << ""
                                        << "" << true;
        QTest::newRow("interval 0.5") << Serial << "0.5"
                                      << ""
                                      << "" << false;
        QTest::newRow("half address") << Network << "1"
                                      << "192.168.1"
                                      << "5000" << true;
        QTest::newRow("address ending in a point") << Network << "1"
                                                   << "192.168.1."
                                                   << "5000" << true;
        QTest::newRow("empty address") << Network << "1"
                                       << ""
                                       << "5000" << true;
        // A one-digit port, a port above 65535 and an empty port are refused, while 65535 is
        // stored.
        QTest::newRow("one-digit port") << Network << "1"
                                        << "127.0.0.1"
                                        << "8" << true;
        QTest::newRow("port above 65535") << Network << "1"
                                          << "127.0.0.1"
                                          << "70000" << true;
        QTest::newRow("empty port") << Network << "1"
                                    << "127.0.0.1"
                                    << "" << true;
        QTest::newRow("network") << Network << "1"
                                 << "127.0.0.1"
                                 << "65535" << false;
        // A serial device does not use the network editors.
        QTest::newRow("serial with half address") << Serial << "1"
                                                  << "192.168"
                                                  << "" << false;
    }

    void senselessInputRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, interval);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(bool, refused);
        Rig rig({"VQ30"});
        rig.build();
        chooseKind(rig, kind);
        setSerial(rig, QStringLiteral("SN-1"));
        type(rig, "lineEdit_Interval", interval);
        type(rig, "lineEdit_Com", ip);
        type(rig, "lineEdit_BaudRate", port);
        click(rig, "pushButton_Save");
        // Either way exactly one prompt appears: the warning with nothing stored, or the success
        // message with one row.
        QCOMPARE(rig.prompt.shown.size(), 1);
        if (refused) {
            QCOMPARE(rig.prompt.shown.first().kind, QStringLiteral("warning"));
            QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("警告"));
            QCOMPARE(rig.prompt.shown.first().text, CheckInput);
            QVERIFY(storedDevices().isEmpty());
        } else {
            QCOMPARE(rig.prompt.shown.first().text, Saved);
            QCOMPARE(storedDevices().size(), 1);
        }
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this source
// file.
TOVREL_TEST_MAIN(AcquisitionDeviceTest)
#include "tst_acquisitiondevice.moc"
