// The import dialog opening a record file of the thermistor logger, offscreen, as a user opens it:
// the time from the click on "打开" to the message that ends the read, the longest the GUI thread
// went without serving a 10 ms timer meanwhile, and the process's resident memory (VmRSS) before
// the click, its peak (VmHWM) and what stays once the read ended. Arguments: the number of rows
// (1 000 000) and of channels (3), and optionally a PNG path: half a second into the read the
// dialog is grabbed there with the busy window drawn over its middle. With "--save" anywhere, the
// rows read are then saved with "保存" into a fresh database, measured the same way (the peak
// reset before the click). The file is written in slices first, so that writing it costs the
// peak little.
#include "ParametersImport.h"
#include "Prompt.h"
#include "QWaiting.h"
#include "ScpiSim.h"
#include "Struct_System.h"
#include "ToolSchema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

const QString Model = QStringLiteral("VQ20-NTC-V2");
constexpr int Slice = 10000;

// One line of /proc/self/status ("VmHWM:" ...) in MiB.
double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Rows one second apart from 2026-03-01 08:00, channel c of row i reading 20 + c + i / 1000.
bool writeFile(const QString &path, int rows, int channels)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    QList<QPair<int, QString>> columns;
    for (int c = 1; c <= channels; ++c)
        columns << qMakePair(c, QStringLiteral("℃"));
    for (int from = 0; from == 0 || from < rows; from += Slice) {
        QList<ScpiSim::RecordRow> slice;
        for (int i = from; i < qMin(rows, from + Slice); ++i) {
            QStringList values;
            for (int c = 0; c < channels; ++c)
                values << QString::number(20.0 + c + i * 0.001, 'f', 3);
            slice << ScpiSim::RecordRow{start.addSecs(i), values};
        }
        QByteArray text = ScpiSim::recordFile(Model, columns, slice);
        if (from > 0)
            text.remove(0, text.indexOf('\n') + 1); // the header once
        if (file.write(text) != text.size())
            return false;
    }
    return true;
}

// Forgets the peak so far (Linux: "5" to clear_refs), so that VmHWM then tells a later step's.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Clicks a button of the dialog and serves the events until its message came: the milliseconds to
// it and the longest the GUI thread went without serving a 10 ms timer meanwhile.
struct Step
{
    qint64 ms = 0;
    qint64 longestStall = 0;
};

Step clickAndWait(QApplication &app, QPushButton *button, const QStringList &messages,
                  const std::function<void()> &meanwhile = {})
{
    const int before = messages.size();
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Step step;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        step.longestStall = qMax(step.longestStall, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticks.start(10);
    clock.start();
    QTimer::singleShot(0, button, &QPushButton::click);
    if (meanwhile)
        QTimer::singleShot(500, meanwhile);
    while (messages.size() == before)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    step.ms = clock.elapsed();
    step.longestStall = qMax(step.longestStall, step.ms - lastTick);
    return step;
}

// Answers the file dialog with the bench's file and keeps the messages.
class BenchPrompt : public Prompt
{
public:
    explicit BenchPrompt(QString path)
        : Path(std::move(path))
    {
    }
    void information(QWidget *, const QString &, const QString &text) override { Messages << text; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return Path;
    }

    QStringList Messages;

private:
    QString Path;
};

// The dialog with its busy window (a window of its own) drawn over the dialog's middle.
bool grabBusy(QWidget &dialog, const QString &png)
{
    auto *busy = dialog.findChild<QWaiting *>();
    if (!busy)
        return false;
    QPixmap picture = dialog.grab();
    const QPixmap over = busy->grab();
    QPainter painter(&picture);
    painter.drawPixmap((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2, over);
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect((picture.width() - over.width()) / 2, (picture.height() - over.height()) / 2,
                           over.width() - 1, over.height() - 1));
    painter.end();
    return picture.save(png);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool save = args.removeAll(QStringLiteral("--save")) > 0;
    const int rows = args.size() > 0 ? args.at(0).toInt() : 1000000;
    const int channels = args.size() > 1 ? args.at(1).toInt() : 3;
    const QString png = args.value(2);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.csv"));
    if (rows < 0 || channels < 1 || !writeFile(path, rows, channels)) {
        out << "the record file could not be written\n";
        return 1;
    }
    if (save) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(dir.filePath(QStringLiteral("DAQ.db3")));
        if (!db.open() || !ToolSchema::createMissingDelivered(db) || !ToolSchema::createSampleIndex(db)) {
            out << "the database could not be made\n";
            return 1;
        }
    }

    BenchPrompt prompt(path);
    Prompt::setInstance(&prompt);
    Tool::Struct_Collection logger;
    logger.Model = Model;
    Struct_System system;
    system.ProjectNames = QStringList{QStringLiteral("bench")};
    system.ProjectDevices = {logger};
    ParametersImport dialog;
    dialog.SetData(&system);
    dialog.show();
    app.processEvents();

    const double before = statusMiB("VmRSS:");
    bool grabbed = false;
    const Step read = clickAndWait(app, dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Open")),
                                   prompt.Messages, [&] {
                                       if (!png.isEmpty())
                                           grabbed = grabBusy(dialog, png);
                                   });

    out << "file " << QFile(path).size() / 1e6 << " MB, " << rows << " rows of " << channels << " channels\n"
        << "message: " << prompt.Messages.join(QStringLiteral(" / ")) << '\n'
        << "read: " << read.ms << " ms; longest GUI thread stall: " << read.longestStall << " ms\n"
        << "VmRSS before: " << before << " MiB, peak VmHWM: " << statusMiB("VmHWM:")
        << " MiB, VmRSS after: " << statusMiB("VmRSS:") << " MiB\n";
    if (save) {
        const double beforeSave = statusMiB("VmRSS:");
        resetPeak();
        const Step stored = clickAndWait(
            app, dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Save")), prompt.Messages);
        out << "save message: " << prompt.Messages.last() << '\n'
            << "save: " << stored.ms << " ms; longest GUI thread stall: " << stored.longestStall << " ms\n"
            << "VmRSS before: " << beforeSave << " MiB, peak VmHWM: " << statusMiB("VmHWM:")
            << " MiB, VmRSS after: " << statusMiB("VmRSS:") << " MiB\n";
    }
    Prompt::setInstance(nullptr);
    if (!png.isEmpty())
        out << (grabbed ? "busy window grabbed into " + png : QStringLiteral("no busy window to grab"))
            << '\n';
    return prompt.Messages.size() == (save ? 2 : 1) ? 0 : 1;
}
