#include "CsvWriter.h"

#include "Clock.h"
#include "CsvDayFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcCsv, "tovrel.projects.csv")

// Where the file's last whole line ends: its size when it ends with a line end, 0 when it is
// missing or holds no line end at all; -1 when it cannot be read.
qint64 wholeLinesEnd(const QString &file)
{
    QFile in(file);
    if (!in.exists())
        return 0;
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    constexpr qint64 Chunk = 4096;
    for (qint64 end = in.size(); end > 0;) {
        const qint64 from = qMax<qint64>(0, end - Chunk);
        if (!in.seek(from))
            return -1;
        const QByteArray tail = in.read(end - from);
        if (tail.size() != end - from)
            return -1;
        const int lineEnd = tail.lastIndexOf('\n');
        if (lineEnd >= 0)
            return from + lineEnd + 1;
        end = from;
    }
    return 0;
}
} // namespace

CsvWriter::CsvWriter(const QString &folder, const RunPlan &plan, QObject *parent)
    : QObject(parent)
    , Folder(folder)
    , Names(plan.projectNames)
    , Decimals(plan.dataAccuracy)
{
    for (int project = 0; project < Names.size(); ++project)
        Headers << CsvDayFile::header(plan.projectLabels(project), plan.projectUnits(project));
}

CsvWriter::~CsvWriter()
{
    join();
}

void CsvWriter::join()
{
    if (Writer)
        Writer->wait();
}

QString CsvWriter::path(int project, const QDate &day) const
{
    return QDir(Folder).filePath(CsvDayFile::fileName(Names.value(project), day));
}

bool CsvWriter::start()
{
    if (Started) {
        qCWarning(lcCsv) << "second start refused: the day files have started already";
        return false;
    }
    Started = true;
    const QDateTime now = Clock::instance().now();
    for (int project = 0; project < Names.size(); ++project)
        appendTo(project, now.date(), {});
    QMutexLocker locker(&Mutex);
    WriteTime = now.addSecs(BatchSeconds);
    return true;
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
    join();
    {
        QMutexLocker locker(&Mutex);
        if (Pending.isEmpty())
            return;
        startWrite();
    }
    join();
}

// The last write has cleared Writing under the mutex held here, so its thread is at its very end
// and the join below returns at once.
void CsvWriter::startWrite()
{
    Writing = true;
    join();
    Writer.reset(QThread::create([this, batch = std::exchange(Pending, {})] {
        write(batch);
        QMutexLocker locker(&Mutex);
        Writing = false;
    }));
    Writer->setObjectName(QStringLiteral("CsvWriter"));
    Writer->start();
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
    QString why = QStringLiteral("(no folder)");
    if (QDir().mkpath(Folder) && appendLines(file, project, samples, why))
        return;
    if (Reported.contains(file))
        return;
    Reported.insert(file);
    qCWarning(lcCsv).noquote() << "cannot write" << file << why;
    emit fileFailed(file);
}

// QFile::write gives the bytes it could write: a full disk shows as a short count, not as -1. A
// row cut short would join the next batch's first row, so what a failed write added is cut off
// again, and so is a partial line that an earlier run left.
bool CsvWriter::appendLines(const QString &file, int project, const QList<Struct_OnLineSample> &samples,
                            QString &why)
{
    const qint64 whole = wholeLinesEnd(file);
    QFile out(file);
    if (whole < 0) {
        why = QStringLiteral("(its end cannot be read)");
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        why = out.errorString();
        return false;
    }
    if (out.size() != whole) {
        qCWarning(lcCsv).noquote() << "cutting a partial line off" << file << "at" << whole << "of"
                                   << out.size();
        if (!out.resize(whole)) {
            why = out.errorString();
            return false;
        }
    }
    QString text;
    if (whole == 0)
        text += Headers.at(project) + QLatin1Char('\n');
    for (const Struct_OnLineSample &sample : samples)
        text += CsvDayFile::row(sample.Time, sample.Values.value(project), Decimals) + QLatin1Char('\n');
    const QByteArray bytes = CsvDayFile::encoded(text);
    // A short count carries no cause; the write of the rest that the system then refuses does
    // (a full disk, the size limit of a file).
    qint64 written = 0;
    for (qint64 now = 0; written < bytes.size(); written += now) {
        now = out.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            break;
    }
    if (written == bytes.size())
        return true;
    why = QStringLiteral("%1 of %2 bytes written: %3").arg(written).arg(bytes.size()).arg(out.errorString());
    out.resize(whole);
    return false;
}
