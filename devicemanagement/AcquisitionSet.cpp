/*
 * Runs a settings page for one acquisition device: choosing a model builds the driver and fills
 * the rate and filter lists, a connect button opens a serial or network link on the worker, and a
 * successful open reads eight settings into the form. Every device call runs through run() on
 * Worker, whose finish callback re-enters the page through therad_signals and theradGet_signals,
 * so widgets are only touched in the slots. ConnectionState moves Closed, Opening, Open, Closing
 * and alone decides which controls are enabled. Set and the baud-rate test use CurrentDriver
 * directly, and the destructor joins the worker before deleting that driver.
 */
#include "AcquisitionSet.h"

#include "Collection.h"
#include "CollectionRegistry.h"
#include "DeviceSession.h"
#include "Prompt.h"
#include "Tool.h"
#include "ToolComm.h"

#include "ui_AcquisitionSet.h"

#include <QCloseEvent>

namespace {

const int AddressCount = 254; // 00 to fd
const int BaudPause = 1000;   // ms between the rates of the baud-rate test
const int SettingCount = 8;

// Builds the link description that DeviceSession opens; for a serial link signal1 is the port and
// signal2 the rate.
Tool::Struct_Collection linkRecord(const QString &kind, const QString &signal1, const QString &signal2)
{
    Tool::Struct_Collection link;
    link.SignalMode = kind;
    link.Signal1 = signal1;
    link.Signal2 = signal2;
    return link;
}

} // namespace

AcquisitionSet::AcquisitionSet(QWidget *parent)
    : QDialog(parent)
    , NoticeTitle(tr("提示"))
    , Worker(this)
    , ui(new Ui::AcquisitionSet)
{
    ui->setupUi(this);
    // Both links' editors stay shown: each has its own connect button.
    LinkFields = LinkEditor({{ToolComm::serialKind(), ui->comboBox_Com, ui->comboBox_BaudRate, {}, QString()},
                             {ToolComm::networkKind(), ui->lineEdit_IP, ui->lineEdit_Port, {}, QString()}});
    connect(this, &AcquisitionSet::therad_signals, this, &AcquisitionSet::therad_slots);
    connect(this, &AcquisitionSet::theradGet_signals, this, &AcquisitionSet::theradGet_slots);
    connect(ui->comboBox_Mode, qOverload<const QString &>(&QComboBox::currentIndexChanged), this,
            &AcquisitionSet::Mode_clicked);
    connect(ui->pushButton_Test, &QPushButton::clicked, this, &AcquisitionSet::Test_clicked);
    connect(ui->pushButton_Com, &QPushButton::clicked, this, &AcquisitionSet::Com_clicked);
    connect(ui->pushButton_TCP, &QPushButton::clicked, this, &AcquisitionSet::Tcp_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &AcquisitionSet::Set_clicked);

    ui->comboBox_Mode->addItems(GetEnabledCollectionModels());
    for (int address = 0; address < AddressCount; ++address)
        ui->comboBox_Address->addItem(QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')));
    ui->comboBox_Com->addItems(Tool::GetSerialPorts());
    // Selects the second port when there are at least two; otherwise nothing is selected.
    ui->comboBox_Com->setCurrentIndex(ui->comboBox_Com->count() >= 2 ? 1 : -1);
}

AcquisitionSet::~AcquisitionSet()
{
    // The worker's jobs hold raw CurrentDriver pointers, so it must finish before the driver is
    // deleted below.
    Worker.join();
    Session.reset(); // closes a link still open
    delete CurrentDriver;
    delete ui;
}

void AcquisitionSet::Mode_clicked(const QString &model)
{
    // The old driver goes before the new one is made; a model CreateCollection cannot build leaves
    // CurrentDriver null and the three lists empty.
    delete CurrentDriver;
    CurrentDriver = CreateCollection(model);
    ui->comboBox_BaudRate->clear();
    ui->comboBox_SetBaudRate->clear();
    ui->comboBox_Filtering->clear();
    if (!CurrentDriver)
        return;
    QString defaultBaudRate;
    const QStringList rates = CurrentDriver->GetBaudRateList(defaultBaudRate);
    ui->comboBox_BaudRate->addItems(rates);
    ui->comboBox_SetBaudRate->addItems(rates);
    ui->comboBox_BaudRate->setCurrentText(defaultBaudRate);
    ui->comboBox_Filtering->addItems(CurrentDriver->GetFilteringList());
    const QList<bool> mask = CurrentDriver->GetSettingMask();
    // The mask applies only with exactly six entries, in the order of the editors below; any other
    // size leaves their enabled states unchanged.
    if (mask.size() == 6) {
        const QList<QWidget *> editors{ui->comboBox_Address, ui->comboBox_SetBaudRate,
                                       ui->lineEdit_SetIP,   ui->lineEdit_SetMask,
                                       ui->lineEdit_SetPort, ui->comboBox_Filtering};
        for (int i = 0; i < editors.size(); ++i)
            editors.at(i)->setEnabled(mask.at(i));
    }
}

bool AcquisitionSet::haveDriver()
{
    if (CurrentDriver)
        return true;
    Prompt::instance().information(this, NoticeTitle, tr("请先连接设备！"));
    return false;
}

QPushButton *AcquisitionSet::usedButton() const
{
    return LinkKind == ToolComm::networkKind() ? ui->pushButton_TCP : ui->pushButton_Com;
}

void AcquisitionSet::setConnection(Connection state)
{
    ConnectionState = state;
    const bool closed = state == Connection::Closed;
    // Both connect buttons, the test and the model choice are usable only while Closed, so no
    // second connect or test can start during a transition.
    for (QWidget *widget : {ui->pushButton_Com, ui->pushButton_TCP, ui->pushButton_Test})
        widget->setEnabled(closed);
    ui->comboBox_Mode->setEnabled(closed);
    // The button of the link in use is re-enabled once Open so that it can disconnect; it depends
    // on LinkKind, which connectLink sets first.
    usedButton()->setEnabled(closed || state == Connection::Open);
    const bool linked = state == Connection::Open || state == Connection::Closing;
    usedButton()->setText(linked ? tr("断开") : tr("连接"));
}

void AcquisitionSet::run(int action, const QString &busyText, std::function<SettingsResult()> work)
{
    // The settings signal is emitted before the action's signal, so the form is filled before
    // therad_slots reacts to the result.
    auto done = [this, action](const SettingsResult &result) {
        if (!result.payload.settings.isEmpty())
            emit theradGet_signals(result.payload.settings);
        emit therad_signals(action, result);
    };
    // An empty busy text selects runQuietly; the disconnect uses it.
    if (busyText.isEmpty())
        Worker.runQuietly(std::move(work), done);
    else
        Worker.run(busyText, std::move(work), done);
}

void AcquisitionSet::connectLink(const QString &kind)
{
    if (!haveDriver())
        return;
    if (ConnectionState == Connection::Open) {
        setConnection(Connection::Closing);
        // The job gets its own copy of the shared session, so the reset on the next line does not
        // end the session before therad_Close has closed it.
        run(Disconnect, QString(), [session = Session] { return therad_Close(session); });
        Session.reset();
        return;
    }
    QString signal1;
    QString signal2;
    LinkFields.read(kind, signal1, signal2);
    // Set before setConnection, since usedButton picks its button from LinkKind.
    LinkKind = kind;
    setConnection(Connection::Opening);
    run(Connect, tr("参数获取中，请稍等..."),
        [driver = CurrentDriver, link = linkRecord(kind, signal1, signal2)] {
            return therad_Open(driver, link);
        });
}

void AcquisitionSet::Com_clicked()
{
    connectLink(ToolComm::serialKind());
}

void AcquisitionSet::Tcp_clicked()
{
    connectLink(ToolComm::networkKind());
}

QStringList AcquisitionSet::readSettings(Collection *driver)
{
    QStringList settings;
    for (int i = 0; i < SettingCount; ++i)
        settings << QString();
    // GetSystemInfo fills the eight strings through references; its false result becomes an empty
    // list, which the callers treat as a failed read.
    if (!driver->GetSystemInfo(settings[0], settings[1], settings[2], settings[3], settings[4], settings[5],
                               settings[6], settings[7]))
        return {};
    return settings;
}

SettingsResult AcquisitionSet::therad_Open(Collection *driver, const Tool::Struct_Collection &link)
{
    SettingsResult result;
    // Held by a shared pointer so that, on success, the open session can travel back to the page
    // in the result.
    auto session = std::make_shared<DeviceSession>(driver, link);
    if (!session->open()) {
        result.message = tr("设备连接失败,请退出重试！");
        return result;
    }
    result.payload.settings = readSettings(driver);
    if (result.payload.settings.isEmpty()) {
        result.message = tr("数据获取失败,请退出重试!");
        return result; // the session goes, and closes the link
    }
    result.ok = true;
    result.message = tr("设备连接成功！");
    // therad_slots stores this in Session, which keeps the link open until the disconnect.
    result.payload.session = session;
    return result;
}

SettingsResult AcquisitionSet::therad_Close(std::shared_ptr<DeviceSession> session)
{
    SettingsResult result;
    result.ok = session->close();
    result.message = result.ok ? tr("设备断开成功！") : tr("设备断开失败,请退出重试！");
    return result;
}

void AcquisitionSet::Set_clicked()
{
    if (!CurrentDriver || !CurrentDriver->IsOpen()) {
        Prompt::instance().information(this, NoticeTitle, tr("请先连接设备！"));
        return;
    }
    // Six values, in the same order as the editors the setting mask enables.
    const QStringList settings{ui->comboBox_Address->currentText(), ui->comboBox_SetBaudRate->currentText(),
                               ui->lineEdit_SetIP->text(),          ui->lineEdit_SetMask->text(),
                               ui->lineEdit_SetPort->text(),        ui->comboBox_Filtering->currentText()};
    ui->pushButton_Set->setEnabled(false);
    run(Write, tr("参数设置中，请稍等..."),
        [driver = CurrentDriver, settings] { return therad_Set(driver, settings); });
}

SettingsResult AcquisitionSet::therad_Set(Collection *driver, const QStringList &settings)
{
    SettingsResult result;
    // ok is set before the write, and result.message goes in as the driver call's last argument,
    // so the prompt shows whatever that string holds after SetSystemInfo.
    result.ok = true;
    result.message = tr("设置成功！");
    driver->SetSystemInfo(settings.at(0), settings.at(1), settings.at(2), settings.at(3), settings.at(4),
                          settings.at(5), result.message);
    return result;
}

void AcquisitionSet::Test_clicked()
{
    if (!haveDriver())
        return;
    ui->pushButton_Test->setEnabled(false);
    run(BaudTest, tr("测试中，请稍等..."), [driver = CurrentDriver, port = ui->comboBox_Com->currentText()] {
        return therad_Test(driver, port);
    });
}

SettingsResult AcquisitionSet::therad_Test(Collection *driver, const QString &port)
{
    SettingsResult result;
    result.message = tr("测试失败！");
    QString unused;
    const QStringList rates = driver->GetBaudRateList(unused);
    // Tries the driver's rates in list order and stops at the first one where the settings can be
    // read. With five rates and no answer, the loop pauses five times for at least five seconds in
    // all.
    for (const QString &rate : rates) {
        {
            // The inner scope ends the session before the pause, so each rate gets its own open
            // and close of the port.
            DeviceSession session(driver, linkRecord(ToolComm::serialKind(), port, rate));
            if (session.open())
                result.payload.settings = readSettings(driver);
        }
        if (!result.payload.settings.isEmpty()) {
            result.ok = true;
            // On success the message is the rate itself; the slot shows its own success text
            // instead.
            result.message = rate;
            result.payload.rate = rate;
            return result;
        }
        QThread::msleep(BaudPause);
    }
    return result;
}

void AcquisitionSet::theradGet_slots(QStringList settings)
{
    // A text the box does not offer leaves the current choice unchanged.
    auto choose = [](QComboBox *box, const QString &text) {
        const int index = box->findText(text);
        if (index >= 0)
            box->setCurrentIndex(index);
    };
    // The eight values arrive in this order: serial number, version, address, baud rate, IP, mask,
    // port, filter. Missing entries read as empty strings.
    ui->lineEdit_Serial->setText(settings.value(0));
    ui->lineEdit_Version->setText(settings.value(1));
    choose(ui->comboBox_Address, settings.value(2));
    choose(ui->comboBox_SetBaudRate, settings.value(3));
    ui->lineEdit_SetIP->setText(settings.value(4));
    ui->lineEdit_SetMask->setText(settings.value(5));
    ui->lineEdit_SetPort->setText(settings.value(6));
    choose(ui->comboBox_Filtering, settings.value(7));
}

void AcquisitionSet::therad_slots(int action, const SettingsResult &result)
{
    switch (action) {
    case Connect:
        if (!result.ok)
            Prompt::instance().information(this, NoticeTitle, result.message);
        // A failed connect returns no session, so Session becomes null and the state goes back to
        // Closed.
        Session = result.payload.session;
        setConnection(result.ok ? Connection::Open : Connection::Closed);
        break;
    case Disconnect:
        // The state returns to Closed whatever the close reported.
        setConnection(Connection::Closed);
        break;
    case Write:
        ui->pushButton_Set->setEnabled(true);
        Prompt::instance().information(this, NoticeTitle, result.message);
        break;
    case BaudTest:
        ui->pushButton_Test->setEnabled(true);
        if (result.ok)
            ui->comboBox_SetBaudRate->setCurrentText(result.payload.rate);
        Prompt::instance().information(this, NoticeTitle, result.ok ? tr("测试成功。") : result.message);
        break;
    default:
        break;
    }
}

void AcquisitionSet::closeEvent(QCloseEvent *event)
{
    // The page stays open while the driver reports an open link, so the user has to disconnect
    // first.
    if (CurrentDriver && CurrentDriver->IsOpen()) {
        Prompt::instance().information(this, NoticeTitle, tr("请先关闭设备！"));
        event->ignore();
        return;
    }
    event->accept();
}
