#include "AcquisitionSet.h"

#include "Collection.h"
#include "CollectionRegistry.h"
#include "DeviceWorker.h"
#include "Prompt.h"
#include "QWaiting.h"
#include "Tool.h"
#include "ToolComm.h"

#include "ui_AcquisitionSet.h"

#include <QCloseEvent>

namespace {

const int AddressCount = 254; // 00 to fd
const int BaudPause = 1000;   // ms between the rates of the baud-rate test

} // namespace

AcquisitionSet::AcquisitionSet(QWidget *parent)
    : QDialog(parent)
    , NoticeTitle(tr("提示"))
    , ui(new Ui::AcquisitionSet)
{
    ui->setupUi(this);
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
    ui->comboBox_Com->setCurrentIndex(ui->comboBox_Com->count() >= 2 ? 1 : -1);
}

AcquisitionSet::~AcquisitionSet()
{
    waitForDeviceWorker(Worker);
    if (CurrentDriver) {
        CurrentDriver->Close();
        delete CurrentDriver;
    }
    delete ui;
}

void AcquisitionSet::Mode_clicked(const QString &model)
{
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

void AcquisitionSet::startBusy(const QString &text)
{
    BusyDialog = new QWaiting(this);
    BusyDialog->SetText(text);
    BusyDialog->show();
}

void AcquisitionSet::connectLink(QPushButton *used, const QString &kind, const QString &signal1,
                                 const QString &signal2)
{
    if (!haveDriver())
        return;
    used->setEnabled(false);
    if (used->text() != tr("连接")) {
        startDeviceWorker(Worker, [this] { therad_Close(); });
        return;
    }
    const QList<QWidget *> connection{ui->pushButton_Com, ui->pushButton_TCP, ui->pushButton_Test,
                                      ui->comboBox_Mode};
    for (QWidget *widget : connection)
        widget->setEnabled(false);
    LinkKind = kind;
    LinkSignal1 = signal1;
    LinkSignal2 = signal2;
    startBusy(tr("参数获取中，请稍等..."));
    startDeviceWorker(Worker, [this] { therad_Open(); });
}

void AcquisitionSet::Com_clicked()
{
    connectLink(ui->pushButton_Com, ToolComm::serialKind(), ui->comboBox_Com->currentText(),
                ui->comboBox_BaudRate->currentText());
}

void AcquisitionSet::Tcp_clicked()
{
    connectLink(ui->pushButton_TCP, ToolComm::networkKind(), ui->lineEdit_IP->text(),
                ui->lineEdit_Port->text());
}

void AcquisitionSet::therad_Open()
{
    QString text = tr("设备连接成功！");
    QString identity;
    bool ok = CurrentDriver->Open(LinkKind, LinkSignal1, LinkSignal2, identity);
    if (!ok) {
        text = tr("设备连接失败,请退出重试！");
        CurrentDriver->Close();
    } else {
        QStringList settings;
        for (int i = 0; i < 8; ++i)
            settings << QString();
        ok = CurrentDriver->GetSystemInfo(settings[0], settings[1], settings[2], settings[3], settings[4], settings[5],
                                          settings[6], settings[7]);
        if (ok) {
            emit theradGet_signals(settings);
        } else {
            text = tr("数据获取失败,请退出重试!");
            CurrentDriver->Close();
        }
    }
    emit therad_signals(Connect, ok, text);
}

void AcquisitionSet::therad_Close()
{
    const bool closed = CurrentDriver->Close();
    emit therad_signals(Disconnect, closed, closed ? tr("设备断开成功！") : tr("设备断开失败,请退出重试！"));
}

void AcquisitionSet::Set_clicked()
{
    if (!CurrentDriver || !CurrentDriver->IsOpen()) {
        Prompt::instance().information(this, NoticeTitle, tr("请先连接设备！"));
        return;
    }
    const QStringList settings{ui->comboBox_Address->currentText(), ui->comboBox_SetBaudRate->currentText(),
                               ui->lineEdit_SetIP->text(),          ui->lineEdit_SetMask->text(),
                               ui->lineEdit_SetPort->text(),        ui->comboBox_Filtering->currentText()};
    ui->pushButton_Set->setEnabled(false);
    startBusy(tr("参数设置中，请稍等..."));
    startDeviceWorker(Worker, [this, settings] { therad_Set(settings); });
}

void AcquisitionSet::therad_Set(const QStringList &settings)
{
    QString text = tr("设置成功！");
    CurrentDriver->SetSystemInfo(settings.at(0), settings.at(1), settings.at(2), settings.at(3), settings.at(4),
                                 settings.at(5), text);
    emit therad_signals(Write, true, text);
}

void AcquisitionSet::Test_clicked()
{
    if (!haveDriver())
        return;
    LinkKind = ToolComm::serialKind();
    LinkSignal1 = ui->comboBox_Com->currentText();
    LinkSignal2 = ui->comboBox_BaudRate->currentText();
    ui->pushButton_Test->setEnabled(false);
    startBusy(tr("测试中，请稍等..."));
    startDeviceWorker(Worker, [this] { therad_Test(); });
}

void AcquisitionSet::therad_Test()
{
    QString text = tr("测试失败！");
    bool ok = false;
    QString unused;
    const QStringList rates = CurrentDriver->GetBaudRateList(unused);
    for (const QString &rate : rates) {
        QString identity;
        QStringList settings;
        for (int i = 0; i < 8; ++i)
            settings << QString();
        if (CurrentDriver->Open(ToolComm::serialKind(), LinkSignal1, rate, identity) &&
            CurrentDriver->GetSystemInfo(settings[0], settings[1], settings[2], settings[3], settings[4],
                                         settings[5], settings[6], settings[7])) {
            emit theradGet_signals(settings);
            CurrentDriver->Close();
            text = rate;
            ok = true;
            break;
        }
        CurrentDriver->Close();
        QThread::msleep(BaudPause);
    }
    emit therad_signals(BaudTest, ok, text);
}

void AcquisitionSet::theradGet_slots(QStringList settings)
{
    auto choose = [](QComboBox *box, const QString &text) {
        const int index = box->findText(text);
        if (index >= 0)
            box->setCurrentIndex(index);
    };
    ui->lineEdit_Serial->setText(settings.value(0));
    ui->lineEdit_Version->setText(settings.value(1));
    choose(ui->comboBox_Address, settings.value(2));
    choose(ui->comboBox_SetBaudRate, settings.value(3));
    ui->lineEdit_SetIP->setText(settings.value(4));
    ui->lineEdit_SetMask->setText(settings.value(5));
    ui->lineEdit_SetPort->setText(settings.value(6));
    choose(ui->comboBox_Filtering, settings.value(7));
}

void AcquisitionSet::therad_slots(int action, bool ok, QString text)
{
    delete BusyDialog;
    BusyDialog = nullptr;
    QPushButton *used = LinkKind == ToolComm::networkKind() ? ui->pushButton_TCP : ui->pushButton_Com;
    const QList<QWidget *> connection{ui->pushButton_Com, ui->pushButton_TCP, ui->pushButton_Test,
                                      ui->comboBox_Mode};
    switch (action) {
    case Connect:
        if (!ok)
            Prompt::instance().information(this, NoticeTitle, text);
        used->setEnabled(true);
        if (ok) {
            used->setText(tr("断开"));
        } else {
            for (QWidget *widget : connection)
                widget->setEnabled(true);
        }
        break;
    case Disconnect:
        for (QWidget *widget : connection)
            widget->setEnabled(true);
        used->setText(tr("连接"));
        break;
    case Write:
        ui->pushButton_Set->setEnabled(true);
        Prompt::instance().information(this, NoticeTitle, text);
        break;
    case BaudTest:
        ui->pushButton_Test->setEnabled(true);
        if (ok)
            ui->comboBox_SetBaudRate->setCurrentText(text);
        Prompt::instance().information(this, NoticeTitle, ok ? tr("测试成功。") : text);
        break;
    default:
        break;
    }
}

void AcquisitionSet::closeEvent(QCloseEvent *event)
{
    if (CurrentDriver && CurrentDriver->IsOpen()) {
        Prompt::instance().information(this, NoticeTitle, tr("请先关闭设备！"));
        event->ignore();
        return;
    }
    event->accept();
}
