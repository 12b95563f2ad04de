#include "AcquisitionSet.h"

#include "Collection.h"
#include "CollectionRegistry.h"
#include "DeviceWorker.h"
#include "Prompt.h"
#include "QWaiting.h"
#include "Tool.h"
#include "ToolComm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const int AddressCount = 254; // 00 to fd
const int BaudPause = 1000;   // ms between the rates of the baud-rate test

template<class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

AcquisitionSet::AcquisitionSet(QWidget *parent)
    : QDialog(parent), NoticeTitle(tr("提示"))
{
    buildForm();
    connect(this, &AcquisitionSet::therad_signals, this, &AcquisitionSet::therad_slots);
    connect(this, &AcquisitionSet::theradGet_signals, this, &AcquisitionSet::theradGet_slots);
    connect(comboBox_Mode, qOverload<const QString &>(&QComboBox::currentIndexChanged), this,
            &AcquisitionSet::Mode_clicked);
    connect(pushButton_Test, &QPushButton::clicked, this, &AcquisitionSet::Test_clicked);
    connect(pushButton_Com, &QPushButton::clicked, this, &AcquisitionSet::Com_clicked);
    connect(pushButton_TCP, &QPushButton::clicked, this, &AcquisitionSet::Tcp_clicked);
    connect(pushButton_Set, &QPushButton::clicked, this, &AcquisitionSet::Set_clicked);

    comboBox_Mode->addItems(GetEnabledCollectionModels());
    for (int address = 0; address < AddressCount; ++address)
        comboBox_Address->addItem(QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')));
    comboBox_Com->addItems(Tool::GetSerialPorts());
    comboBox_Com->setCurrentIndex(comboBox_Com->count() >= 2 ? 1 : -1);
}

AcquisitionSet::~AcquisitionSet()
{
    waitForDeviceWorker(Worker);
    if (CurrentDriver) {
        CurrentDriver->Close();
        delete CurrentDriver;
    }
}

void AcquisitionSet::buildForm()
{
    setObjectName(QStringLiteral("AcquisitionSetClass"));
    setWindowTitle(tr("采集器设置"));
    resize(912, 658);
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/AcquisitionSet.png")));
    setStyleSheet(QStringLiteral("font: 16pt \"宋体\";"));

    auto *connectGroup = named(new QGroupBox(tr("设备连接"), this), "groupBox_Connect");
    auto *connectGrid = new QGridLayout(connectGroup);
    comboBox_Mode = named(new QComboBox, "comboBox_Mode");
    comboBox_Com = named(new QComboBox, "comboBox_Com");
    // Ptys and adapters that the system does not list are typed in as paths.
    comboBox_Com->setEditable(true);
    comboBox_BaudRate = named(new QComboBox, "comboBox_BaudRate");
    pushButton_Test = named(new QPushButton(tr("波特率测试")), "pushButton_Test");
    pushButton_Com = named(new QPushButton(tr("连接")), "pushButton_Com");
    lineEdit_IP = named(new QLineEdit(QStringLiteral("192.168.1.150")), "lineEdit_IP");
    lineEdit_Port = named(new QLineEdit(QStringLiteral("5000")), "lineEdit_Port");
    lineEdit_Port->setMaxLength(6);
    pushButton_TCP = named(new QPushButton(tr("连接")), "pushButton_TCP");
    connectGrid->addWidget(new QLabel(tr("设备型号：")), 0, 0);
    connectGrid->addWidget(comboBox_Mode, 0, 1);
    connectGrid->addItem(new QSpacerItem(20, 20), 1, 0);
    connectGrid->addWidget(new QLabel(tr("串口号：")), 2, 0);
    connectGrid->addWidget(comboBox_Com, 2, 1);
    connectGrid->addWidget(new QLabel(tr("波特率：")), 3, 0);
    connectGrid->addWidget(comboBox_BaudRate, 3, 1);
    auto *serialButtons = new QHBoxLayout;
    serialButtons->addWidget(pushButton_Test);
    serialButtons->addWidget(pushButton_Com);
    connectGrid->addLayout(serialButtons, 4, 1);
    connectGrid->addWidget(new QLabel(tr("IP地址：")), 5, 0);
    connectGrid->addWidget(lineEdit_IP, 5, 1);
    connectGrid->addWidget(new QLabel(tr("端口号：")), 6, 0);
    connectGrid->addWidget(lineEdit_Port, 6, 1);
    connectGrid->addWidget(pushButton_TCP, 7, 1);

    auto *setGroup = named(new QGroupBox(tr("设备设置"), this), "groupBox_Set");
    auto *setGrid = new QGridLayout(setGroup);
    lineEdit_Serial = named(new QLineEdit, "lineEdit_Serial");
    lineEdit_Serial->setEnabled(false);
    lineEdit_Serial->setMaxLength(300);
    lineEdit_Version = named(new QLineEdit, "lineEdit_Version");
    lineEdit_Version->setEnabled(false);
    lineEdit_Version->setMaxLength(6);
    comboBox_Address = named(new QComboBox, "comboBox_Address");
    comboBox_SetBaudRate = named(new QComboBox, "comboBox_SetBaudRate");
    lineEdit_SetIP = named(new QLineEdit(QStringLiteral("192.168.1.150")), "lineEdit_SetIP");
    lineEdit_SetIP->setMaxLength(15);
    lineEdit_SetMask = named(new QLineEdit(QStringLiteral("255.255.255.0")), "lineEdit_SetMask");
    lineEdit_SetMask->setMaxLength(15);
    lineEdit_SetPort = named(new QLineEdit(QStringLiteral("5000")), "lineEdit_SetPort");
    lineEdit_SetPort->setMaxLength(6);
    comboBox_Filtering = named(new QComboBox, "comboBox_Filtering");
    pushButton_Set = named(new QPushButton(tr("设置")), "pushButton_Set");
    const QList<QPair<QString, QWidget *>> rows{
        {tr("序列号："), lineEdit_Serial},          {tr("硬件版本："), lineEdit_Version},
        {tr("模块地址："), comboBox_Address},       {tr("串口波特率："), comboBox_SetBaudRate},
        {tr("IP地址："), lineEdit_SetIP},           {tr("子网掩码："), lineEdit_SetMask},
        {tr("端口地址："), lineEdit_SetPort},       {tr("滤波次数："), comboBox_Filtering}};
    for (int row = 0; row < rows.size(); ++row) {
        setGrid->addWidget(new QLabel(rows.at(row).first), row, 0);
        setGrid->addWidget(rows.at(row).second, row, 1);
    }
    setGrid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 1);
    setGrid->addWidget(pushButton_Set, 9, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(connectGroup);
    layout->addWidget(setGroup);
}

void AcquisitionSet::Mode_clicked(const QString &model)
{
    delete CurrentDriver;
    CurrentDriver = CreateCollection(model);
    comboBox_BaudRate->clear();
    comboBox_SetBaudRate->clear();
    comboBox_Filtering->clear();
    if (!CurrentDriver)
        return;
    QString defaultBaudRate;
    const QStringList rates = CurrentDriver->GetBaudRateList(defaultBaudRate);
    comboBox_BaudRate->addItems(rates);
    comboBox_SetBaudRate->addItems(rates);
    comboBox_BaudRate->setCurrentText(defaultBaudRate);
    comboBox_Filtering->addItems(CurrentDriver->GetFilteringList());
    const QList<bool> mask = CurrentDriver->GetSettingMask();
    if (mask.size() == 6) {
        const QList<QWidget *> editors{comboBox_Address, comboBox_SetBaudRate, lineEdit_SetIP,
                                       lineEdit_SetMask,  lineEdit_SetPort,     comboBox_Filtering};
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
    for (QWidget *widget : {static_cast<QWidget *>(pushButton_Com), static_cast<QWidget *>(pushButton_TCP),
                            static_cast<QWidget *>(pushButton_Test), static_cast<QWidget *>(comboBox_Mode)})
        widget->setEnabled(false);
    LinkKind = kind;
    LinkSignal1 = signal1;
    LinkSignal2 = signal2;
    startBusy(tr("参数获取中，请稍等..."));
    startDeviceWorker(Worker, [this] { therad_Open(); });
}

void AcquisitionSet::Com_clicked()
{
    connectLink(pushButton_Com, ToolComm::serialKind(), comboBox_Com->currentText(), comboBox_BaudRate->currentText());
}

void AcquisitionSet::Tcp_clicked()
{
    connectLink(pushButton_TCP, ToolComm::networkKind(), lineEdit_IP->text(), lineEdit_Port->text());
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
    const QStringList settings{comboBox_Address->currentText(), comboBox_SetBaudRate->currentText(),
                               lineEdit_SetIP->text(),          lineEdit_SetMask->text(),
                               lineEdit_SetPort->text(),        comboBox_Filtering->currentText()};
    pushButton_Set->setEnabled(false);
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
    LinkSignal1 = comboBox_Com->currentText();
    LinkSignal2 = comboBox_BaudRate->currentText();
    pushButton_Test->setEnabled(false);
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
    lineEdit_Serial->setText(settings.value(0));
    lineEdit_Version->setText(settings.value(1));
    choose(comboBox_Address, settings.value(2));
    choose(comboBox_SetBaudRate, settings.value(3));
    lineEdit_SetIP->setText(settings.value(4));
    lineEdit_SetMask->setText(settings.value(5));
    lineEdit_SetPort->setText(settings.value(6));
    choose(comboBox_Filtering, settings.value(7));
}

void AcquisitionSet::therad_slots(int action, bool ok, QString text)
{
    delete BusyDialog;
    BusyDialog = nullptr;
    QPushButton *used = LinkKind == ToolComm::networkKind() ? pushButton_TCP : pushButton_Com;
    const QList<QWidget *> connection{pushButton_Com, pushButton_TCP, pushButton_Test, comboBox_Mode};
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
        pushButton_Set->setEnabled(true);
        Prompt::instance().information(this, NoticeTitle, text);
        break;
    case BaudTest:
        pushButton_Test->setEnabled(true);
        if (ok)
            comboBox_SetBaudRate->setCurrentText(text);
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
