#include "CsvWriter.h"

#include "Clock.h"
#include "CsvDayFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCsv, "tovrel.projects.csv")
}

CsvWriter::CsvWriter(const QString &folder, const RunPlan &plan, QObject *parent)
    : QObject(parent)
    , Folder(folder)
    , Names(plan.projectNames)
    , Decimals(plan.dataAccuracy)
{
    for (int project = 0; project < Names.size(); ++project)
        Headers << CsvDayFile::header(plan.projectLabels(project), plan.projectUnits(project));
    Writer.setMaxThreadCount(1);
    Writer.setExpiryTimeout(-1);
}

CsvWriter::~CsvWriter()
{
    Writer.waitForDone();
}

QString CsvWriter::path(int project, const QDate &day) const
{
    return QDir(Folder).filePath(CsvDayFile::fileName(Names.value(project), day));
}

void CsvWriter::start()
{
    const QDateTime now = Clock::instance().now();
    for (int project = 0; project < Names.size(); ++project)
        appendTo(project, now.date(), {});
    QMutexLocker locker(&Mutex);
    WriteTime = now.addSecs(BatchSeconds);
}

void CsvWriter::append(const QList<Struct_OnLineSample> &samples)
{
    QMutexLocker locker(&Mutex);
    Pending += samples;
    if (Writing || Pending.isEmpty() || Clock::instance().now() < WriteTime)
        return;
    // The write time moves by a batch, not to now: after a long pause batches follow tick by tick.
    WriteTime = WriteTime.addSecs(BatchSeconds);
    startWrite();
}

void CsvWriter::finish()
{
    Writer.waitForDone();
    {
        QMutexLocker locker(&Mutex);
        if (Pending.isEmpty())
            return;
        startWrite();
    }
    Writer.waitForDone();
}

void CsvWriter::startWrite()
{
    Writing = true;
    Writer.start([this, batch = std::exchange(Pending, {})] {
        write(batch);
        QMutexLocker locker(&Mutex);
        Writing = false;
    });
}

void CsvWriter::write(const QList<Struct_OnLineSample> &batch)
{
    const QMap<QDate, QList<Struct_OnLineSample>> days = CsvDayFile::byDay(batch);
    for (int project = 0; project < Names.size(); ++project) {
        for (auto day = days.cbegin(); day != days.cend(); ++day)
            appendTo(project, day.key(), day.value());
    }
}

void CsvWriter::appendTo(int project, const QDate &day, const QList<Struct_OnLineSample> &samples)
{
    const QString file = path(project, day);
    QFile out(file);
    const bool folder = QDir().mkpath(Folder);
    bool written = folder && out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (written) {
        QByteArray text;
        if (out.size() == 0)
            text += Headers.at(project).toUtf8() + '\n';
        for (const Struct_OnLineSample &sample : samples)
            text += CsvDayFile::row(sample.Time, sample.Values.value(project), Decimals).toUtf8() + '\n';
        written = out.write(text) >= 0 && out.flush();
        out.close();
    }
    if (written || Reported.contains(file))
        return;
    Reported.insert(file);
    qCWarning(lcCsv).noquote() << "cannot write" << file
                               << (folder ? out.errorString() : QStringLiteral("(no folder)"));
    emit fileFailed(file);
}
