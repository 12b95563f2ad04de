#include "ParametersOnLine.h"

#include "AuditQueue.h"
#include "CsvWriter.h"
#include "ParametersChart.h"
#include "ParametersStatistics.h"
#include "Prompt.h"
#include "QWaiting.h"
#include "RunDisplay.h"
#include "Struct_System.h"
#include "Tool.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int DisplayTickMs = 1000;
// Room the window system takes around a window: the title bar above, the borders at the sides.
const QSize FrameAllowance(16, 40);
} // namespace

ParametersOnLine::ParametersOnLine(QWidget *parent)
    : QDialog(parent, Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , MessageTitle(tr("提示"))
    , tabWidget(new QTabWidget(this))
    , lineEdit_Information(new QPlainTextEdit(this))
    , pushButton_OK(new QPushButton(tr("停止"), this))
    , DisplayTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ParametersOnLine"));
    setWindowTitle(tr("数据采集"));
    setWindowIcon(QIcon(QStringLiteral(":/Halvex/Image/Parameters.png")));
    setStyleSheet(QStringLiteral("font: 16pt \"宋体\";"));
    resize(1235, 891);
    fitToScreen();
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    lineEdit_Information->setObjectName(QStringLiteral("lineEdit_Information"));
    lineEdit_Information->setReadOnly(true);
    fitMessageLine();
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    auto *label = new QLabel(tr("消息："), this);
    label->setObjectName(QStringLiteral("label_Information"));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(label);
    // The line takes the row's room: a run's end with its losses is long in English.
    row->addWidget(lineEdit_Information, 1);
    row->addWidget(pushButton_OK);
    row->setAlignment(label, Qt::AlignTop);
    row->setAlignment(pushButton_OK, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(tabWidget);
    layout->addLayout(row);
    connect(pushButton_OK, &QPushButton::clicked, this, &ParametersOnLine::OK_clicked);
    DisplayTimer->setInterval(DisplayTickMs);
    connect(DisplayTimer, &QTimer::timeout, this, &ParametersOnLine::Display_slots);
}

// The message line keeps the form's name but wraps, paths too: a run's end with its losses and a
// day file's path is longer than a 1280-pixel screen is wide in either language. Two lines hold
// it; a longer text scrolls, and the tooltip holds the whole text as well.
void ParametersOnLine::fitMessageLine()
{
    constexpr int Lines = 2;
    lineEdit_Information->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lineEdit_Information->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lineEdit_Information->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's style sheet gives the line its font. The text's lines come out a little taller
    // than the font's line spacing: half a line more keeps the second one whole.
    lineEdit_Information->ensurePolished();
    const qreal document = 2 * lineEdit_Information->document()->documentMargin();
    const int spacing = lineEdit_Information->fontMetrics().lineSpacing();
    lineEdit_Information->setFixedHeight(Lines * spacing + spacing / 2 + qCeil(document) +
                                         2 * lineEdit_Information->frameWidth());
}

// The form's height and a title bar exceed a 900-pixel screen: the window takes no more than the
// screen offers, so that the message line and the button stay in sight.
void ParametersOnLine::fitToScreen()
{
    if (const QScreen *shown = screen())
        resize(size().boundedTo(shown->availableGeometry().size() - FrameAllowance));
}

// The run stops and joins its thread, then closes any logger still open.
ParametersOnLine::~ParametersOnLine() = default;

void ParametersOnLine::SetData(Struct_System *system)
{
    Waiting = new QWaiting(this);
    Waiting->SetText(tr("参数设置中，请稍等..."));
    Waiting->show();
    System = system;
    Run = std::make_unique<OnlineRun>(RunPlan::fromSettings(*system));
    connect(Run.get(), &OnlineRun::information, this, &ParametersOnLine::Information_slots);
    connect(Run.get(), &OnlineRun::messageBox, this, &ParametersOnLine::MessageBox_slots);
    connect(Run.get(), &OnlineRun::stateChanged, this, &ParametersOnLine::State_slots);
    connect(Run.get(), &OnlineRun::setupFinished, this, &ParametersOnLine::SetDialog_slots);
    addProjectPages();
    therad_SetDevice();
    DisplayTimer->start();
}

// Each project's chart page and statistics page, in project order.
void ParametersOnLine::addProjectPages()
{
    Display = std::make_unique<RunDisplay>(System, Run->plan(), tabWidget);
    for (int project = 0; project < Display->projectCount(); ++project) {
        const QString number = QString::number(project + 1);
        tabWidget->insertTab(2 * project, Display->chartPage(project), tr("项目") + number + tr("结果"));
        tabWidget->insertTab(2 * project + 1, Display->statisticsPage(project),
                             tr("项目") + number + tr("统计"));
    }
}

void ParametersOnLine::therad_SetDevice()
{
    Run->start();
}

void ParametersOnLine::therad_Acquisition()
{
    Run->startSampling();
}

void ParametersOnLine::SetDialog_slots(bool ok, const QString &text)
{
    delete Waiting;
    Waiting = nullptr;
    if (!ok) {
        Prompt::instance().information(this, MessageTitle, text);
        return;
    }
    CreateCsv();
    therad_Acquisition();
}

// The day files go to the folder Data of the working directory, beside the database.
void ParametersOnLine::CreateCsv()
{
    if (!Run->plan().saveData)
        return;
    Csv = std::make_unique<CsvWriter>(QDir::current().absoluteFilePath(QStringLiteral("Data")), Run->plan());
    connect(Csv.get(), &CsvWriter::fileFailed, this, &ParametersOnLine::CsvFailed_slots);
    Csv->start();
}

// The run goes on; the user and the audit log learn which file misses its rows. The row waits in
// the program's audit queue, as the run's own rows do, so a held database never holds up the
// window; and once the run is over its end stays in the line beside the file.
void ParametersOnLine::CsvFailed_slots(const QString &path)
{
    CsvTrouble = tr("CSV文件无法写入：") + QDir::toNativeSeparators(path);
    showMessage(isOver() ? message(Shown) : CsvTrouble);
    AuditQueue::keep({Tool::auditEntry(tr("文件异常"), CsvTrouble)});
}

void ParametersOnLine::Information_slots(const QString &text)
{
    showMessage(text);
}

void ParametersOnLine::showMessage(const QString &text)
{
    if (text == lineEdit_Information->toPlainText())
        return;
    lineEdit_Information->setPlainText(text);
    lineEdit_Information->setToolTip(text);
}

// The run goes on while the box is open.
void ParametersOnLine::MessageBox_slots(const QString &title, const QString &text)
{
    Prompt::instance().information(this, title, text);
}

QString ParametersOnLine::caption(OnlineRun::State state)
{
    switch (state) {
    case OnlineRun::State::WaitingForUser:
        return tr("继续");
    case OnlineRun::State::Finished:
    case OnlineRun::State::Failed:
        return tr("结束");
    default:
        return tr("停止");
    }
}

QString ParametersOnLine::message(OnlineRun::State state) const
{
    switch (state) {
    case OnlineRun::State::SettingUp:
        return tr("采集设备信息设置中...");
    case OnlineRun::State::WaitingForStart:
        return tr("开始等待中...");
    case OnlineRun::State::Running:
        return Run->startedAt().toString(QLatin1String(RunPlan::TimeFormat)) + tr(" 采集中...");
    case OnlineRun::State::Reconnecting:
        return tr("通讯异常，正在重新连接...");
    case OnlineRun::State::WaitingForUser:
        return tr("通讯异常，请设备关机重试！");
    case OnlineRun::State::Stopping:
        return tr("提前终止采集。");
    case OnlineRun::State::Storing:
        return tr("数据保存中，请稍等...");
    case OnlineRun::State::Finished:
    case OnlineRun::State::Failed:
        return ending(state);
    }
    return QString();
}

// A run the user stopped keeps saying so, whatever it was doing then; the samples the store gave
// up are counted after it, and a day file that could not be written is named last, since the end
// is what the user reads last.
QString ParametersOnLine::ending(OnlineRun::State state) const
{
    const QString end = Run->isStopped() ? tr("提前终止采集。")
                        : state == OnlineRun::State::Finished ? tr("采集结束。")
                                                              : Run->failure();
    const int lost = Run->lostSamples();
    QString line = end;
    // Sentences follow each other as the language writes them: with a space in English.
    const auto follow = [&line](const QString &next) {
        line = ParametersOnLine::tr("%1%2", "two sentences of the message line").arg(line, next);
    };
    if (lost != 0)
        follow(tr("数据保存失败！%1 个采样未保存。").arg(lost));
    if (!CsvTrouble.isEmpty())
        follow(CsvTrouble);
    return line;
}

void ParametersOnLine::State_slots(OnlineRun::State state)
{
    // Before "结束" lets the window close, what the run queued last reaches the pages and every
    // pending sample its day file.
    if (state == OnlineRun::State::Finished || state == OnlineRun::State::Failed) {
        Display_slots();
        if (Csv)
            Csv->finish();
    }
    Shown = state;
    pushButton_OK->setText(caption(state));
    // Nothing is left to stop while the run stores what waits, and it cannot end sooner.
    pushButton_OK->setEnabled(state != OnlineRun::State::Storing);
    showMessage(message(state));
    // Once the start wait begins the user may stop the run.
    if (state != OnlineRun::State::SettingUp) {
        delete Waiting;
        Waiting = nullptr;
    }
}

bool ParametersOnLine::isOver() const
{
    return Shown == OnlineRun::State::Finished || Shown == OnlineRun::State::Failed;
}

void ParametersOnLine::OK_clicked()
{
    if (isOver()) {
        accept();
        return;
    }
    if (Shown == OnlineRun::State::WaitingForUser)
        askWhileWaiting();
    else
        askToStop();
}

// The question may stay open while the run reaches its end by itself; a yes then changes nothing
// (the run keeps its own end), and the line and the button follow the run's state in any case.
void ParametersOnLine::askToStop()
{
    if (Prompt::instance().warningChoice(this, MessageTitle, tr("是否停止数据采集？"), tr("确定"),
                                         tr("取消")))
        Run->stop();
}

// The reconnection waits for the user to switch the loggers off and on: end the run, try again, or
// neither, which is what Enter gives: ending cannot be taken back.
void ParametersOnLine::askWhileWaiting()
{
    enum Answer { End, TryAgain, Neither };
    switch (Prompt::instance().warningChoices(this, MessageTitle, tr("是否终止项目？"),
                                              {tr("终止"), tr("继续"), tr("取消")}, Neither)) {
    case End:
        Run->stop();
        break;
    case TryAgain:
        Run->continueReconnect();
        break;
    default:
        break;
    }
}

// The tick: what the run queued since the last one goes to the limit check and the day files, the
// newest sample to the pages.
void ParametersOnLine::Display_slots()
{
    const QList<Struct_OnLineSample> taken = Run->takeSamples();
    Display->Display(taken);
    if (Csv && !taken.isEmpty())
        Csv->append(taken);
}

void ParametersOnLine::closeEvent(QCloseEvent *event)
{
    if (isOver()) {
        event->accept();
        return;
    }
    Prompt::instance().information(this, MessageTitle, tr("正在采集中，请先结束！"));
    event->ignore();
}

void ParametersOnLine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
