// tovrel-help-pictures: grabs the program's real pages and dialogs, offscreen, into the PNG files
// that the user manual shows. It runs in a working folder prepared like the program's own (database,
// translations; see make-pictures.sh, which also serves the simulated logger), stores the settings
// the pictures need and writes one picture per line of the table below into the folder given, in
// the language given. A new page is one more line.
#include "AboutUs.h"
#include "AcquisitionSet.h"
#include "Calibration.h"
#include "CalibrationPages.h"
#include "ChannelLabel.h"
#include "DeviceManagementPages.h"
#include "Halvex.h"
#include "Message.h"
#include "Pacing.h"
#include "ParametersChannel.h"
#include "ParametersImport.h"
#include "ParametersMode.h"
#include "ParametersOnLine.h"
#include "ProjectsCommand.h"
#include "Prompt.h"
#include "QWaiting.h"
#include "ReportsPages.h"
#include "Struct_System.h"
#include "SystemSetFunction.h"
#include "Tool.h"
#include "ToolComm.h"
#include "VerificationReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtMath>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

// The dialogs a page opens on its own, grabbed as they come up; then the buttons are pressed in
// order (the dialogs they open are grabbed too, when listed) and a dialog still shown after them
// is rejected. A new dialog is one more line.
struct DialogPicture
{
    const char *dialog;
    const char *file;
    QStringList presses;
};

const DialogPicture DialogPictures[] = {
    {"ChannelConfigAdd",
     "channel-config-add",
     {"pushButton_Set", "pushButton_Data", "pushButton_All", "pushButton_Batch", "pushButton_Next"}},
    {"ChannelConfigSet", "channel-config-set", {"pushButton_Save"}},
    {"ChannelConfigDisplay", "channel-config-display", {}},
    {"ChannelConfigBatch", "channel-config-batch", {}},
    {"AcquisitionTemp", "acquisition-temp", {"pushButton_OK"}},
    {"CalibrationScan", "calibration-scan", {}},
    {"VerificationMerge", "verification-merge", {}},
    {"VerificationReportExport", "verification-report-export", {}},
};

// Lets a page's busy dialog come and go: the grab waits for the worker's answer, up to 10 s.
void waitForWorker(QWidget *page)
{
    QCoreApplication::processEvents();
    auto *busy = page->findChild<QWaiting *>();
    if (!busy)
        return;
    QEventLoop loop;
    QObject::connect(busy, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *widget, const QDir &folder, const char *name)
{
    const QString file = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (widget->grab().save(file))
        return true;
    qCritical("cannot write %s", qPrintable(file));
    return false;
}

// Nobody is there to answer: the pages' messages go to the log, a question is answered No, a
// name takes its preset, and a dialog of the list above is grabbed and worked through.
class UnattendedPrompt : public Prompt
{
public:
    explicit UnattendedPrompt(const QDir &folder)
        : m_folder(folder)
    {
    }

    int failures = 0;

    void information(QWidget *, const QString &title, const QString &text) override { log(title, text); }
    void warning(QWidget *, const QString &title, const QString &text) override { log(title, text); }
    bool question(QWidget *, const QString &title, const QString &text, Answer = Answer::No) override
    {
        log(title, text);
        return false;
    }
    // A name asked for (a stored parameter set) is the preset one.
    QString textInput(QWidget *, const QString &, const QString &, const QString &text, bool &ok) override
    {
        ok = true;
        return text;
    }
    int runDialog(QDialog *dialog) override
    {
        dialog->show();
        waitForWorker(dialog);
        for (const DialogPicture &picture : DialogPictures) {
            if (qstrcmp(dialog->metaObject()->className(), picture.dialog) != 0)
                continue;
            failures += save(dialog, m_folder, picture.file) ? 0 : 1;
            for (const QString &press : picture.presses) {
                if (auto *button = dialog->findChild<QPushButton *>(press))
                    button->click();
                waitForWorker(dialog);
            }
        }
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    }

private:
    static void log(const QString &title, const QString &text)
    {
        qInfo("%s: %s", qPrintable(title), qPrintable(text));
    }

    QDir m_folder;
};

// Makes what one picture shows and leaves it on the screen; returns the widget to grab. A page is
// grabbed in the main window, a dialog on its own (it is deleted after the grab).
using Shot = std::function<QWidget *(Halvex &window)>;

struct Picture
{
    const char *file;
    Shot shot;
    bool ownsWidget;
};

// A page as the user opens it: its tab chosen, then its tool button pressed.
void pressToolButton(Halvex &window, const char *button)
{
    auto *tool = window.findChild<QToolButton *>(QString::fromLatin1(button));
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->widget(tab)->isAncestorOf(tool))
            tabs->setCurrentIndex(tab);
    }
    tool->click();
}

Shot page(const char *button)
{
    return [button](Halvex &window) -> QWidget * {
        pressToolButton(window, button);
        return &window;
    };
}

// Whether a dialog takes the settings record, as the project dialogs do.
template<typename Dialog, typename = void> struct TakesSettings : std::false_type
{
};
template<typename Dialog>
struct TakesSettings<Dialog,
                     std::void_t<decltype(std::declval<Dialog &>().SetData(std::declval<Struct_System *>()))>>
    : std::true_type
{
};

template<typename Dialog> Shot dialog()
{
    return [](Halvex &window) -> QWidget * {
        auto *shown = new Dialog;
        if constexpr (TakesSettings<Dialog>::value)
            shown->SetData(window.system());
        shown->show();
        return shown;
    };
}

// The logger settings page connected over TCP to the simulated logger that the script serves.
QWidget *loggerSettings(Halvex &window)
{
    pressToolButton(window, "toolButton_DeviceSet");
    auto *settings = qobject_cast<AcquisitionSet *>(window.currentPageWidget());
    const QString model = qEnvironmentVariable("TOVREL_PICTURES_MODEL");
    const QString port = qEnvironmentVariable("TOVREL_PICTURES_PORT");
    if (settings && !model.isEmpty() && !port.isEmpty()) {
        // The page is left connected only for its picture: the next page switch closes the link.
        settings->findChild<QComboBox *>(QStringLiteral("comboBox_Mode"))->setCurrentText(model);
        settings->findChild<QLineEdit *>(QStringLiteral("lineEdit_IP"))->setText(QStringLiteral("127.0.0.1"));
        settings->findChild<QLineEdit *>(QStringLiteral("lineEdit_Port"))->setText(port);
        settings->findChild<QPushButton *>(QStringLiteral("pushButton_TCP"))->click();
        waitForWorker(settings);
    }
    return &window;
}

// The device list page registering the simulated logger through its test: the channel set-up
// and the confirmation are grabbed on the way (see DialogPictures), the stored device is listed.
QWidget *registeredLogger(Halvex &window)
{
    pressToolButton(window, "toolButton_DeviceManage");
    QWidget *page = window.currentPageWidget();
    const QString model = qEnvironmentVariable("TOVREL_PICTURES_MODEL");
    const QString port = qEnvironmentVariable("TOVREL_PICTURES_PORT");
    if (model.isEmpty() || port.isEmpty())
        return &window;
    page->findChild<QComboBox *>(QStringLiteral("comboBox_Mode"))->setCurrentText(model);
    auto *connection = page->findChild<QComboBox *>(QStringLiteral("comboBox_Communication"));
    connection->setCurrentIndex(connection->findData(ToolComm::networkKind()));
    page->findChild<QLineEdit *>(QStringLiteral("lineEdit_Com"))->setText(QStringLiteral("127.0.0.1"));
    page->findChild<QLineEdit *>(QStringLiteral("lineEdit_BaudRate"))->setText(port);
    // The chain ends with the device list filled again from the database.
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QEventLoop loop;
    QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    page->findChild<QPushButton *>(QStringLiteral("pushButton_Test"))->click();
    loop.exec();
    return &window;
}

// The feature switches as the settings page shows them: checked as the record holds them.
QWidget *featureSwitches(Halvex &window)
{
    auto *switches = new SystemSetFunction;
    switches->setSwitches(window.system());
    switches->show();
    return switches;
}

// The wizard filled in for the registered logger, ten minutes from now, and accepted.
void fillWizard(Halvex &window)
{
    ParametersMode wizard;
    wizard.SetData(window.system());
    wizard.findChild<QLineEdit *>(QStringLiteral("lineEdit_Name1"))->setText(QStringLiteral("Project-1"));
    auto *end = wizard.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_End"));
    end->setDateTime(QDateTime::currentDateTime().addSecs(600));
    wizard.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
}

// The channel table as it comes after the wizard: the registered logger's channels.
QWidget *projectChannels(Halvex &window)
{
    fillWizard(window);
    auto *channels = new ParametersChannel;
    channels->SetData(window.system());
    channels->show();
    return channels;
}

// The run window of that project, kept for the pictures of its pages until the grabber ends.
std::unique_ptr<ParametersOnLine> Run;

// Starts the run (wizard and channel table accepted as they come) and lets it sample for a while.
QWidget *runningProject(Halvex &window)
{
    fillWizard(window);
    ParametersChannel channels;
    channels.SetData(window.system());
    channels.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    Run = std::make_unique<ParametersOnLine>();
    Run->resize(1100, 700);
    Run->SetData(window.system());
    Run->show();
    QEventLoop loop;
    QTimer::singleShot(8000, &loop, &QEventLoop::quit);
    loop.exec();
    return Run.get();
}

// The import dialog as it comes after the wizard in import mode, before a file is opened.
QWidget *importDialog(Halvex &window)
{
    ParametersMode wizard;
    wizard.SetData(window.system());
    wizard.findChild<QComboBox *>(QStringLiteral("comboBox_Mode"))->setCurrentIndex(1);
    wizard.findChild<QLineEdit *>(QStringLiteral("lineEdit_Name1"))->setText(QStringLiteral("Import-1"));
    wizard.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    auto *import = new ParametersImport;
    import->SetData(window.system());
    import->show();
    return import;
}

// Another page of the running project's window: 0 results, 1 statistics.
Shot runPage(int index)
{
    return [index](Halvex &) -> QWidget * {
        Run->findChild<QTabWidget *>()->setCurrentIndex(index);
        return Run.get();
    };
}

// The calibration page with the first field model chosen; its connection dialog is grabbed on
// the way (see DialogPictures).
QWidget *calibrationPage(Halvex &window)
{
    pressToolButton(window, "toolButton_Calibration");
    if (auto *calibration = qobject_cast<Calibration *>(window.currentPageWidget()))
        calibration->FieldScan_clicked();
    return &window;
}

// The page's project-menu action with the given text, as the shown language spells it.
QAction *reportAction(const VerificationReport &report, const char *text)
{
    const QString shown = QCoreApplication::translate("VerificationReport", text);
    for (QAction *action : report.findChildren<QAction *>()) {
        if (action->text() == shown)
            return action;
    }
    return nullptr;
}

// The report page with the later of the stored projects ticked and viewed; the merge and the
// export options dialogs are grabbed on the way (see DialogPictures) and left without acting.
QWidget *reportPage(Halvex &window)
{
    pressToolButton(window, "toolButton_VerificationReport");
    auto *report = qobject_cast<VerificationReport *>(window.currentPageWidget());
    auto *tree = report ? report->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Device")) : nullptr;
    const QList<QTreeWidgetItem *> found =
        tree ? tree->findItems(QStringLiteral("Oven-2"), Qt::MatchEndsWith) : QList<QTreeWidgetItem *>();
    if (found.isEmpty())
        return &window;
    QTreeWidgetItem *project = found.first();
    project->setCheckState(0, Qt::Checked);
    report->treeItemChanged(project, 0);
    project->setExpanded(true);
    report->onGrpMenuTriggered(reportAction(*report, QT_TRANSLATE_NOOP("VerificationReport", "项目合并")));
    report->onGrpMenuTriggered(reportAction(*report, QT_TRANSLATE_NOOP("VerificationReport", "查看项目")));
    report->TimeOut_clicked();
    return &window;
}

const Picture Pictures[] = {
    {"main-window", page("toolButton_DeviceManage"), false},
    {"system-set", page("toolButton_SystemSet"), false},
    {"system-set-function", featureSwitches, true},
    {"device-support", page("toolButton_DeviceSupport"), false},
    {"device-manage", registeredLogger, false},
    {"device-set", loggerSettings, false},
    {"view-log", page("toolButton_ViewLog"), false},
    {"parameters-mode", dialog<ParametersMode>(), true},
    {"parameters-channel", projectChannels, true},
    {"parameters-online", runningProject, false},
    {"parameters-statistics", runPage(1), false},
    {"parameters-import", importDialog, true},
    {"calibration", calibrationPage, false},
    {"verification-report", reportPage, false},
    {"message", dialog<Message>(), true},
    {"about-us", dialog<AboutUs>(), true},
};

} // namespace

// Two finished projects of a logger's three channels, an hour of samples each, for the report
// page to list, view and merge.
bool storeReportProjects()
{
    for (int number = 1; number <= 2; ++number) {
        Tool::Struct_Parameters project;
        project.Name = QStringLiteral("Oven-%1").arg(number);
        const QDateTime start(QDate(2026, 1, 2), QTime(8 + number, 0));
        project.SaveTime = start.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        project.StartTime = start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        project.Model << QStringLiteral("KV40-RTD-36CH");
        project.Serial << QStringLiteral("SN1001");
        project.SignalMode << ToolComm::networkKind();
        project.Signal1 << QStringLiteral("127.0.0.1");
        project.Signal2 << QStringLiteral("5725");
        project.Rate << QString();
        project.Interval = QStringLiteral("10");
        for (int channel = 1; channel <= 3; ++channel) {
            project.Channel << ChannelLabel::of(0, QString::number(channel));
            project.Unit << QStringLiteral("℃");
            project.DisplayUnit << QStringLiteral("℃");
            project.Setting1 << QString();
            project.Setting2 << QString();
            project.Setting3 << QString();
            project.Offset_M << QStringLiteral("1");
            project.Offset_B << QStringLiteral("0");
        }
        QList<Tool::Struct_ParametersData> samples;
        for (int row = 0; row < 360; ++row) {
            Tool::Struct_ParametersData sample;
            sample.Name = project.Name;
            sample.Time = start.addSecs(10 * row);
            for (int channel = 0; channel < 3; ++channel)
                sample.Data << QString::number(40 + channel * 0.4 + 0.3 * qSin(row / 30.0 + channel), 'f', 3);
            samples << sample;
        }
        if (!Tool::addParametersWithData(project, samples))
            return false;
    }
    return true;
}

// The settings the pictures are taken with, stored before the main window reads them: the
// language, two decimals and every feature on, so that every button the manual names shows.
bool storeSettings(const QString &language)
{
    bool stored = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        database.setDatabaseName(QStringLiteral("DAQ.db3"));
        stored = database.open() && Tool::modifySystemSet(QStringLiteral("SystemLanguage"), language) &&
                 Tool::modifySystemSet(QStringLiteral("DataAccuracy"), QStringLiteral("2"));
        for (const Struct_System::Switch &feature : Struct_System::Switches)
            stored = stored && Tool::modifySystemSetBool(QString::fromLatin1(feature.name), true);
        stored = stored && storeReportProjects();
        database.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    return stored;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString language = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (language != QStringLiteral("zh") && language != QStringLiteral("en")) {
        qCritical("usage: tovrel-help-pictures <folder for the PNG files> zh|en");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    if (!storeSettings(language == QStringLiteral("zh") ? QStringLiteral("中文")
                                                        : QStringLiteral("English"))) {
        qCritical("cannot store the settings in DAQ.db3 of the working folder");
        return 1;
    }

    UnattendedPrompt prompt(folder);
    Prompt::setInstance(&prompt);
    Pacing pacing = Pacing::instance();
    pacing.splashMs = 0;
    Pacing::setInstance(pacing);
    RegisterDeviceManagementPages();
    RegisterProjectsCommand();
    RegisterCalibrationPages();
    RegisterReportsPages();

    Halvex window;
    if (!window.isStarted())
        return 1;
    window.resize(1170, 777);
    window.show();
    window.TimeUpdate_slots(); // the clock in the status bar, without waiting for its first tick
    int failures = 0;
    for (const Picture &picture : Pictures) {
        QWidget *shown = picture.shot(window);
        QCoreApplication::processEvents();
        failures += save(shown, folder, picture.file) ? 0 : 1;
        if (picture.ownsWidget)
            delete shown;
    }
    failures += prompt.failures;
    Run.reset(); // stops and joins the run before the main window goes
    return failures == 0 ? 0 : 1;
}
