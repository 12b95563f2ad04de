#pragma once
// ReportFixture: projects for the report tests, stored through Tool and read back as the report
// page reads them, and the independent readers of the written files: openpyxl (Debian's
// python3-openpyxl under /usr/bin/python3) for xlsx, poppler's pdfinfo, pdftotext and pdffonts
// for PDF.

#include "Tool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <functional>

namespace tovrel::test {

// 2026-01-02 03:04:00.000, the first sample of every fixture project.
inline QDateTime reportBase()
{
    return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 0));
}

// A project with the given display units, one channel each, labels "1-1", "1-2", ... spread over
// the devices ("d-c" with d = 1 + channel % devices).
inline Tool::Struct_Parameters reportProject(const QString &name, const QStringList &units, int devices = 1)
{
    Tool::Struct_Parameters project;
    project.Name = name;
    project.SaveTime = QStringLiteral("2026-01-02 03:00:00");
    project.StartTime = QStringLiteral("2026-01-02 03:04:00");
    for (int d = 1; d <= devices; ++d) {
        project.Model << QStringLiteral("VQ20-NTC-V2");
        project.Serial << QStringLiteral("SN%1").arg(1000 + d);
        project.SignalMode << QStringLiteral("串口");
        project.Signal1 << QStringLiteral("COM%1").arg(d);
        project.Signal2 << QStringLiteral("115200");
        project.Rate << QStringLiteral("标准");
    }
    project.Interval = QStringLiteral("1");
    for (int c = 0; c < units.size(); ++c) {
        project.Channel << QStringLiteral("%1-%2").arg(1 + c % devices).arg(1 + c / devices);
        project.DisplayUnit << units.at(c);
        project.Unit << units.at(c);
        project.Setting1 << QString();
        project.Setting2 << QString();
        project.Setting3 << QString();
        project.Offset_M << QStringLiteral("1");
        project.Offset_B << QStringLiteral("0");
    }
    return project;
}

// count samples one second apart from reportBase(); value(row, channel) gives each value text.
inline QList<Tool::Struct_ParametersData> reportSamples(const Tool::Struct_Parameters &project, int count,
                                                        const std::function<QString(int, int)> &value)
{
    QList<Tool::Struct_ParametersData> samples;
    for (int r = 0; r < count; ++r) {
        Tool::Struct_ParametersData sample;
        sample.Name = project.Name;
        sample.Time = reportBase().addSecs(r);
        for (int c = 0; c < project.Channel.size(); ++c)
            sample.Data << value(r, c);
        samples << sample;
    }
    return samples;
}

// Stores the project and its samples and reads both back through Tool, as the report page does.
inline bool storeProject(Tool::Struct_Parameters &project, QList<Tool::Struct_ParametersData> &samples)
{
    if (!Tool::addParametersWithData(project, samples))
        return false;
    const QString name = project.Name;
    samples.clear();
    Tool::Rows rows = Tool::Rows::None;
    return Tool::getParameters(project, name, rows) && rows == Tool::Rows::One &&
           Tool::getParametersData(samples, name);
}

// A written file's whole content, or false.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file in the folder, hidden ones (a writer's temporary file) included.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

inline QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The workbook as read_xlsx.py sees it; empty when openpyxl could not read it.
inline QJsonObject readXlsx(const QString &path)
{
    int code = 0;
    const QString json = runTool(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral(TOVREL_REPORT_SCRIPTS "/read_xlsx.py"), path}, &code);
    return code == 0 ? QJsonDocument::fromJson(json.toUtf8()).object() : QJsonObject();
}

inline int pdfPageCount(const QString &path)
{
    for (const QString &line : runTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The text of every page, in layout order.
inline QStringList pdfPages(const QString &path)
{
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace tovrel::test
