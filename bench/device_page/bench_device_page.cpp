// The device list page on a fresh DAQ.db3 holding 200 devices of 16 channels each, offscreen:
// building the page with SetData (driver, editor, table) and RefreshTable alone, each timed over
// repeated runs. Prints the median and the slowest run of both in ms.
#include "AcquisitionDevice.h"
#include "Struct_System.h"
#include "Tool.h"
#include "ToolSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

// The database holds 200 × 16 = 3200 channel entries, since every device gets the full channel
// list.
constexpr int Devices = 200;
constexpr int Channels = 16;
// Page runs each build a whole page and are fewer than the refresh runs, which reuse one page.
constexpr int PageRuns = 30;
constexpr int RefreshRuns = 100;

struct Figure
{
    double median = 0;
    double slowest = 0;
};

// Each run is timed on its own with nsecsElapsed / 1e6, so sub-millisecond runs keep their
// fraction. After sorting, the median is element size/2: index 15 of 30, the upper of the two
// middle runs, or index 50 of 100. The slowest is the last element. runs must be positive, because
// an empty list has no element at 0 and no last.
Figure time(int runs, const std::function<void()> &run)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms << timer.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.last()};
}

// The database opens on the default connection at DAQ.db3 in the current directory and gets its
// schema before any device is added. The fill returns false at the first open, schema or
// addCollection failure.
bool fillDatabase(Struct_System &system)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    if (!db.open() || !ToolSchema::createMissingDelivered(db))
        return false;
    QStringList numbers, units;
    // The channel numbers "1" to "16" and a ℃ unit per channel are built once and shared by every
    // device.
    for (int channel = 1; channel <= Channels; ++channel) {
        numbers << QString::number(channel);
        units << QStringLiteral("℃");
    }
    for (int i = 0; i < Devices; ++i) {
        Tool::Struct_Collection device;
        // Even devices get VQ70 and odd ones VQ30. Serials are i + 1 padded to four digits, so i =
        // 0 gives 记录仪-0001 and i = 199 gives 记录仪-0200.
        device.Model = i % 2 ? QStringLiteral("VQ30") : QStringLiteral("VQ70");
        device.Serial = QStringLiteral("记录仪-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        device.SignalMode = i % 3 ? QStringLiteral("串口") : QStringLiteral("网络");
        device.Signal1 = i % 3 ? QStringLiteral("/dev/ttyUSB%1").arg(i) : QStringLiteral("127.0.0.%1").arg(i % 250 + 1);
        device.Signal2 = i % 3 ? QStringLiteral("9600") : QStringLiteral("5000");
        device.Rate = QStringLiteral("快速");
        // The interval cycles through 1 to 10: i = 13 gives 4.
        device.Interval = 1.0 + i % 10;
        device.CHSerial = numbers;
        device.CHUnit = units;
        if (!Tool::addCollection(device))
            return false;
        if (i % 10 == 0)
            system.Collections << device;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when the caller has not chosen one, so a run can still be
    // pointed at a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tool logs every stored row; the figures should not include a console full of them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            QTextStream(stderr) << message << '\n';
    });
    // Making the temporary folder the current directory means the relative names DAQ.db3 and
    // config.ini below start empty on each run.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    {
        QSettings config(QStringLiteral("config.ini"), QSettings::IniFormat);
        config.setIniCodec(QTextCodec::codecForName("UTF-8"));
        config.setValue(QStringLiteral("/Acquisition/Mode"), QStringList{"VQ30", "VQ70", "VQ90-NTC"});
    }
    // Only every tenth device stored by fillDatabase is added to system.Collections, so the page
    // gets 20 of the 200.
    Struct_System system;
    QTextStream out(stdout);
    if (!fillDatabase(system)) {
        out << "could not fill the database\n";
        return 1;
    }

    // Each run builds a new AcquisitionDevice, calls SetData and destroys the page at the end of
    // the lambda, so destruction is inside the timed span too.
    const Figure page = time(PageRuns, [&system] {
        AcquisitionDevice device;
        device.SetData(&system);
    });
    // One page is built outside any timing, and all 100 RefreshTable runs reuse it.
    AcquisitionDevice device;
    device.SetData(&system);
    const Figure refresh = time(RefreshRuns, [&device] { device.RefreshTable(); });

    out << "devices: " << Devices << " of " << Channels << " channels\n";
    out << QStringLiteral("page (construction + SetData): median %1 ms, slowest %2 ms over %3 runs\n")
               .arg(page.median, 0, 'f', 2).arg(page.slowest, 0, 'f', 2).arg(PageRuns);
    out << QStringLiteral("RefreshTable: median %1 ms, slowest %2 ms over %3 runs\n")
               .arg(refresh.median, 0, 'f', 2).arg(refresh.slowest, 0, 'f', 2).arg(RefreshRuns);
    return 0;
}
