// The channel-set import on hostile workbooks: each file is read as the stored-sets dialog reads
// it (the exchange-file reader with its limits), in a child process of its own, which reports the
// read's time, the peak resident memory before and after it, and the result. A well-formed
// set of 200 channels is the first row, for comparison. The files are written by the tests'
// workbook maker (python3).
//
// Usage: bench_xlsx_read [folder to keep the files in]
#include "ChannelSetFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

// Passed to the reader as the expected model and written into cell A2 of every set.
const QString Model = QStringLiteral("VQ30");

// The peak resident memory of this process so far, in MiB.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB; it is a high-water mark
    // that never falls, so "after" is never below "before".
    return usage.ru_maxrss / 1024.0;
}

// The child: reads one file and prints "milliseconds peak-before peak-after result".
int readOne(const QString &path)
{
    // Taken before the read, so it covers start-up only; the read shows up only if it pushes the
    // peak above this value.
    const double before = peakMiB();
    QElapsedTimer timer;
    timer.start();
    Tool::Struct_ChannelData set;
    ChannelSetRefusal refusal;
    const bool ok = ReadChannelSetFile(path, Model, set, refusal);
    const double ms = timer.nsecsElapsed() / 1e6;
    // A refusal is reported from the second line of its message on: section with field 1 and the
    // default end keeps everything after the first newline.
    const QString result = ok ? QStringLiteral("read %1 channels").arg(set.Number.size())
                              : refusal.message().section(QLatin1Char('\n'), 1);
    // Space-separated with the result last, because the result may itself hold spaces and the
    // parent joins everything after the third field back together.
    QTextStream(stdout) << ms << ' ' << before << ' ' << peakMiB() << ' ' << result << '\n';
    return 0;
}

// An object of a unit and a count, the form the sheetTail options below take.
QJsonObject tail(const QString &unit, int count)
{
    return QJsonObject{{"unit", unit}, {"count", count}};
}

// The cells of a well-formed set of n channels.
QJsonObject setCells(int n)
{
    // The header takes A1 to A3 and channel rows begin at row 4; columns run 'A' + 0 to 'A' + 15,
    // A to P, so channel 1 gets A4 = "1" and B4 to P4 from the fixed row.
    QJsonObject cells{{"A1", "2024-05-06 09:30:12 lab"}, {"A2", Model}, {"A3", QStringLiteral("通道号")}};
    const QStringList row{"",        "热敏电阻", "R(T)",    "二线制", "℃", "1.234567890123E-03",
                          "2.5E-04", "0",        "1.0E-07", "100",    "0", "0",
                          "1",       "0.5",      "NULL",    "NULL"};
    for (int i = 0; i < n; ++i) {
        for (int column = 0; column < row.size(); ++column) {
            // Column A carries the channel number; every other column repeats the same text for
            // each channel.
            const QString text = column == 0 ? QString::number(i + 1) : row.at(column);
            cells.insert(QString(QChar('A' + column)) + QString::number(4 + i), text);
        }
    }
    return cells;
}

struct Case
{
    const char *name;
    QJsonObject options;
};

QList<Case> cases()
{
    // Each hostile case carries this three-channel set, so the reader always meets a readable set
    // next to the extra content.
    const QJsonObject small = setCells(3);
    // Copies the case's own options and adds the small set's cells under "cells".
    auto with = [&small](const QJsonObject &extra) {
        QJsonObject options = extra;
        options.insert(QStringLiteral("cells"), small);
        return options;
    };
    // The 230-character text that the two large shared-string cases use for each string.
    const QString bigText(230, QLatin1Char('s'));
    return {
        {"200 channels, well formed", QJsonObject{{"cells", setCells(200)}}},
        {"sheet inflating to 40 MB of blanks", with({{"bomb", true}})},
        {"sheet of 1.2 million cells (32 MB)",
         with({{"sheetTail", tail("<x:c r=\"B9\"><x:v>1</x:v></x:c>", 1200000)}})},
        {"2 million shared strings (34 MB)", with({{"sharedTail", 2000000}})},
        {"25000 rows after the set (0.9 MB)",
         with({{"sheetTail", tail("<x:row><x:c><x:v>1</x:v></x:c></x:row>", 25000)}})},
        {"50000 rows after the set (1.9 MB)",
         with({{"sheetTail", tail("<x:row><x:c><x:v>1</x:v></x:c></x:row>", 50000)}})},
        {"4000 shared strings of 230 characters (0.9 MB)",
         with({{"sharedTail", 4000}, {"sharedText", bigText}})},
        {"8000 shared strings of 230 characters (1.9 MB)",
         with({{"sharedTail", 8000}, {"sharedText", bigText}})},
        {"8193 shared strings", with({{"sharedTail", 8190}})},
        {"10000 zip entries", with({{"extraEntries", 10000}})},
        {"entry name of 4000 bytes", with({{"longName", 4000}})},
        {"row after r=\"2147483647\"",
         with({{"sheetTail", tail("<x:row r=\"2147483647\"/><x:row><x:c><x:v>1</x:v></x:c></x:row>", 1)}})},
        {"entities expanding to 590 kB",
         with({{"sheetHead", "<!DOCTYPE x:worksheet [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"},
               {"sheetTail", tail("<x:row r=\"6\"><x:c r=\"B6\" t=\"inlineStr\"><x:is><x:t>&d;&d;&d;&d;</x:t>"
                                  "</x:is></x:c></x:row>",
                                  1)}})},
        {"200000 nested elements (1 MB)", with({{"sheetTail", tail("<x:a>", 200000)}})},
        {"300000 nested elements (1.5 MB)", with({{"sheetTail", tail("<x:a>", 300000)}})},
    };
}

// Runs the tests' workbook maker with the output path and the options as compact JSON, waiting up
// to 300000 ms (five minutes); not starting, timing out or a nonzero exit all give false.
bool make(const QString &path, const QJsonObject &options)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(TOVREL_DM_SCRIPTS "/make_xlsx.py"), path,
                  QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))});
    return python.waitForFinished(300000) && python.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The child mode: the parent re-launches this same executable with --read and a path.
    if (argc > 2 && qstrcmp(argv[1], "--read") == 0)
        return readOne(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir scratch;
    // With a folder argument the files are kept there; otherwise they go to a scratch directory
    // removed when main returns.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path());
    QTextStream out(stdout);
    out << "| file | size | time | peak before | peak after | result |\n|---|---|---|---|---|---|\n";
    int index = 0;
    for (const Case &c : cases()) {
        // Files are named case1.xlsx, case2.xlsx and so on, in the order of cases().
        const QString path = folder.filePath(QStringLiteral("case%1.xlsx").arg(++index));
        if (!make(path, c.options)) {
            out << "| " << c.name << " | could not be written |||||\n";
            continue;
        }
        QProcess child;
        // One child per file, so each peak reflects only that read and a crash or runaway read
        // cannot end the table; the wait has no time limit.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
        child.waitForFinished(-1);
        const QStringList figures =
            QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        // Fewer than four fields means the child printed no full report, for example because it
        // crashed.
        if (figures.size() < 4) {
            out << "| " << c.name << " | child failed |||||\n";
            continue;
        }
        // Size is bytes over 1024 with one decimal; the child's figures are re-rounded to one
        // decimal.
        out << "| " << c.name << " | " << QString::number(QFileInfo(path).size() / 1024.0, 'f', 1) << " KB | "
            << QString::number(figures.at(0).toDouble(), 'f', 1) << " ms | "
            << QString::number(figures.at(1).toDouble(), 'f', 1) << " MiB | "
            << QString::number(figures.at(2).toDouble(), 'f', 1) << " MiB | "
            << figures.mid(3).join(QLatin1Char(' ')) << " |\n";
        // Flushed per row, so finished rows appear while later cases are still being written and
        // read.
        out.flush();
    }
    return 0;
}
