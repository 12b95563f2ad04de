#include "CalibrationRun.h"

#include "CalibrationDevices.h"
#include "CalibrationMath.h"
#include "CalibrationPacing.h"
#include "ChannelList.h"
#include "Clock.h"
#include "Criteria.h"
#include "DeviceSession.h"
#include "Field.h"
#include "NumberText.h"
#include "ToolSql.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QThread>
#include <QtNumeric>

#include <algorithm>
#include <functional>

namespace {
Q_LOGGING_CATEGORY(lcCalibration, "tovrel.calibration.run")

// What a channel written without a fit of its own is written with; its gain, offset and
// parameters stay what the logger held.
const QList<Coefficients::Field> FittedFields{Coefficients::A,  Coefficients::B,  Coefficients::C,
                                              Coefficients::D,  Coefficients::R0, Coefficients::A4,
                                              Coefficients::B4};

// The fields a fit computed; the others (a CVD fit's C, an ITS-90 fit's C) stay what the logger
// held, to the bit.
QList<Coefficients::Field> computedFields(const CalibrationMath::CoefficientTexts &texts)
{
    using F = Coefficients::Field;
    const QList<QPair<F, const QString *>> fields{{F::A, &texts.A},  {F::B, &texts.B},   {F::C, &texts.C},
                                                  {F::D, &texts.D},  {F::R0, &texts.R0}, {F::A4, &texts.A4},
                                                  {F::B4, &texts.B4}};
    QList<F> computed;
    for (const auto &field : fields) {
        if (!field.second->isNull())
            computed << field.first;
    }
    return computed;
}

constexpr int ReferenceDecimals = 6;
constexpr int ReadingDecimals = 8;

// One line per failure: what the run was doing (the run's own words where the user's log has
// them), which instrument (model and link), how its last request failed, the first bytes it
// received and what its driver said besides. A request cut
// short by a stop is no failure of the instrument's and goes unlogged.
void logFailure(const char *what, const QString &where, const DeviceFailure &failure, const QString &detail)
{
    if (failure.kind == FailureKind::Aborted)
        return;
    qCWarning(lcCalibration).noquote()
        << what << where << failureKindName(failure.kind) << failure.excerpt << detail;
}

// A field or a standard: the model the page configured, then the driver's own account of itself,
// or of `link` when the request went over another device's link.
void deviceFailed(const char *what, const QString &model, const Device &device,
                  const QString &detail = QString(), const Device *link = nullptr)
{
    logFailure(what, model + QStringLiteral(" (") + (link ? link : &device)->identity() + QLatin1Char(')'),
               device.lastFailure(), detail);
}

// What a run keeps of its logger goes to the database file on a connection of the run's own
// thread, at the moment it must be there.
bool onDatabase(const QString &file, const std::function<bool(const QString &connection)> &write)
{
    bool written = false;
    if (!file.isEmpty())
        ToolSql::onFile(file, QString(),
                        [&](const QSqlDatabase &db) { written = write(db.connectionName()); });
    return written;
}
} // namespace

CalibrationRun::CalibrationRun(const CalibrationPlan &plan, QObject *parent)
    : QObject(parent)
    , Plan(plan)
    , Records(plan.records)
    , Channels(plan.channels())
    , DatabaseFile(
          QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName())
{
    qRegisterMetaType<CalibrationRun::State>();
    qRegisterMetaType<Tool::Struct_Calibration>();
    qRegisterMetaType<QList<Tool::Struct_CalibrationData>>();
}

std::unique_ptr<CalibrationRun> CalibrationRun::giveBack(const KeptCalibration &kept,
                                                         const QList<Tool::Struct_CalibrationData> &records)
{
    CalibrationPlan plan;
    plan.logger = kept.logger;
    plan.project.TimeName = kept.project;
    plan.records = records;
    auto run = std::make_unique<CalibrationRun>(plan);
    run->LoggerSetup = kept.setup;
    run->Held = kept.held;
    run->Kept = kept;
    run->GivingBack = true;
    return run;
}

// The devices end on the run's thread, so nothing of them is left once it is joined.
CalibrationRun::~CalibrationRun()
{
    {
        QMutexLocker locker(&Mutex);
        Aborted = true;
        Ended = true;
        Wake.wakeAll();
    }
    FieldStop.throwIt();
    LoggerStop.throwIt();
    if (Thread)
        Thread->wait();
}

CalibrationRun::State CalibrationRun::state() const
{
    QMutexLocker locker(&Mutex);
    return StateValue;
}

bool CalibrationRun::isActive() const
{
    const State now = state();
    return now != State::Finished && now != State::Failed;
}

bool CalibrationRun::start()
{
    if (Thread) {
        qCWarning(lcCalibration) << "second start refused: the run has started already";
        return false;
    }
    Thread.reset(QThread::create([this] { run(); }));
    Thread->setObjectName(QStringLiteral("CalibrationRun"));
    Thread->start();
    return true;
}

void CalibrationRun::collect(int index, double typedReference)
{
    QMutexLocker locker(&Mutex);
    Requests.enqueue({false, index, typedReference});
    Wake.wakeAll();
}

void CalibrationRun::finish()
{
    QMutexLocker locker(&Mutex);
    if (Plan.automatic())
        Ended = true;
    else
        Requests.enqueue({true, 0, 0.0});
    Wake.wakeAll();
    // Ended is set before: a wait cut here must find the end it was cut for.
    if (Plan.automatic())
        FieldStop.throwIt();
}

void CalibrationRun::setState(State state)
{
    {
        QMutexLocker locker(&Mutex);
        StateValue = state;
    }
    emit stateChanged(state);
}

void CalibrationRun::log(const QString &text)
{
    emit logLine(Clock::instance().now().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("： ") + text);
}

bool CalibrationRun::waitUntil(qint64 deadlineMs)
{
    Clock &clock = Clock::instance();
    QMutexLocker locker(&Mutex);
    while (!Ended && clock.monotonicMs() < deadlineMs)
        clock.waitUntil(Wake, Mutex, deadlineMs);
    return !Ended;
}

bool CalibrationRun::nextRequest(Request &request)
{
    QMutexLocker locker(&Mutex);
    while (Requests.isEmpty() && !Aborted)
        Wake.wait(&Mutex);
    if (Aborted)
        return false;
    request = Requests.dequeue();
    return true;
}

void CalibrationRun::run()
{
    if (GivingBack)
        return runGiveBack();
    if (Plan.automatic())
        log(tr("设备连接中..."));
    QString message;
    if (!openLogger(message))
        return failOpening(message);
    if (!openInstruments(message)) {
        if (!endedByUser())
            return failOpening(message);
        EndedOpening = true;
    }
    if (Plan.automatic())
        runAutomatic();
    else
        runManual();
}

void CalibrationRun::failOpening(QString &message)
{
    giveBackSetup(message);
    closeDevices();
    handOver();
    emit failure(message);
    setState(State::Failed);
}

bool CalibrationRun::endedByUser() const
{
    return Ended && !Aborted;
}

void CalibrationRun::runGiveBack()
{
    QString message;
    if (!connectLogger(message)) {
        closeDevices();
        Left = imageChannels();
        handOver();
        emit failure(message);
        setState(State::Failed);
        return;
    }
    setState(State::Closing);
    QList<bool> written;
    for (int i = 0; i < Channels.size(); ++i)
        written << true;
    QStringList refused;
    QStringList notFinite;
    const bool taken = restoreSetup(written, refused, notFinite);
    release(taken, refused);
    closeDevices();
    handOver();
    QStringList problems = restoreProblems(taken, refused, notFinite);
    if (!Kept.damaged.isEmpty())
        problems << tr("以下通道校准前保存的记录已损坏，未能恢复，请检查其设置和系数：%1", nullptr,
                       Kept.damaged.size())
                        .arg(ChannelList::text(Kept.damaged));
    reportProblems(problems);
    setState(Released ? State::Finished : State::Failed);
}

bool CalibrationRun::connectLogger(QString &message)
{
    Logger = std::make_unique<DeviceSession>(Plan.logger);
    LoggerStop.hang(Logger->driver());
    if (!Logger->driver()) {
        qCWarning(lcCalibration) << "no driver for the logger model" << Plan.logger.Model;
        message = tr("设备连接失败,请退出重试！");
        return false;
    }
    if (!Logger->open()) {
        loggerFailed("opening", Logger->message());
        message = Logger->failureText();
        return false;
    }
    return true;
}

bool CalibrationRun::openLogger(QString &message)
{
    if (!connectLogger(message))
        return false;
    // The set-up is kept as the logger answered it too: a name may stand for several codes.
    if (!Logger->driver()->GetChannelKept(LoggerSetup, Kept.setupAnswers)) {
        loggerFailed("reading the channel set-up");
        message = tr("读取采集器通道设置失败！");
        return false;
    }
    QString unread;
    if (!keepCoefficients(unread)) {
        loggerFailed("reading the coefficients", QStringLiteral("channel ") + unread);
        message = tr("读取采集器通道 %1 的设置失败！").arg(unread);
        return false;
    }
    if (!keepImage(message))
        return false;
    QString refusal;
    SetupChanged = true;
    if (!Logger->driver()->SetChannel(Channels, refusal)) {
        loggerFailed("channel set-up not taken", refusal);
        message = refusal;
        return false;
    }
    if (!Logger->driver()->SetScanInfo(Plan.logger.Rate, Plan.logger.Interval, Channels)) {
        loggerFailed("scan set-up not taken");
        message = tr("设置扫描信息失败！");
        return false;
    }
    return true;
}

// A closed channel is read as its driver describes it: by the sensor type the logger reports for
// it, or its model's first type and function.
bool CalibrationRun::keepCoefficients(QString &unread)
{
    return Logger->driver()->GetChannelImages(LoggerSetup, Held, unread);
}

bool CalibrationRun::keepImage(QString &message)
{
    Kept.logger = Plan.logger;
    Kept.project = Plan.project.TimeName;
    Kept.setup = LoggerSetup;
    Kept.setupAnswersKept = true;
    Kept.held = Held;
    const bool kept = onDatabase(DatabaseFile, [this](const QString &connection) {
        return CalibrationImageStore::keep(Kept, connection);
    });
    if (!kept) {
        qCWarning(lcCalibration) << "the logger's set-up could not be kept on disk:" << DatabaseFile;
        message = tr("采集器校准前的通道设置和系数无法保存到数据库（或该采集器上次校准中断后尚未恢复），"
                     "校准未开始，采集器未作任何改动！");
    }
    return kept;
}

bool CalibrationRun::markEnding(const QList<bool> &written)
{
    Kept.phase = KeptCalibration::Phase::Ending;
    Kept.written.clear();
    for (int i = 0; i < Channels.size(); ++i) {
        if (written.value(i))
            Kept.written << Channels.at(i).Number;
    }
    return onDatabase(DatabaseFile, [this](const QString &connection) {
        return CalibrationImageStore::mark(Kept, connection);
    });
}

void CalibrationRun::release(bool taken, const QStringList &refused)
{
    Released = taken && refused.isEmpty();
    if (Released)
        return;
    QList<quint32> left = Kept.damaged;
    for (const QString &number : (taken ? QStringList() : Unrestored) + refused)
        left << number.toUInt();
    Left = ChannelList::numbers(left);
}

void CalibrationRun::handOver()
{
    if (Released)
        emit imageReleased(Plan.logger.Model, Plan.logger.Serial);
    else if (GivingBack || SetupChanged) // what the run kept of the logger stays
        emit imageKept(Plan.logger.Model, Plan.logger.Serial, Left);
}

QStringList CalibrationRun::imageChannels() const
{
    QList<quint32> numbers = Kept.damaged;
    for (const Struct_Channel &channel : LoggerSetup)
        numbers << channel.Number;
    for (const CoefficientImage &image : Held)
        numbers << image.channel.Number;
    return ChannelList::numbers(numbers);
}

QString CalibrationRun::keepForLater(bool endedNormally)
{
    // After a normal end the next give-back must not speak of an interruption.
    if (endedNormally) {
        Kept.phase = KeptCalibration::Phase::Unreturned;
        onDatabase(DatabaseFile, [this](const QString &connection) {
            return CalibrationImageStore::mark(Kept, connection);
        });
    }
    return tr("这些通道校准前的设置和系数已保存，下次打开该采集器时将再次提供恢复。");
}

// The user's end cuts the field's and the standard's waits here too: what fails after it is no
// failure of theirs, and the run takes its normal end.
bool CalibrationRun::openInstruments(QString &message)
{
    if (endedByUser())
        return false;
    FieldDevice = CalibrationDevices::createField(Plan.fieldModel);
    // The standard follows its model, beside a field or without one: the thermometer is opened and
    // started after the field, an R-type field's own reference once the field is open.
    Standard = CalibrationDevices::createStandard(Plan.criteriaModel, Plan.fieldModel, FieldDevice.get());
    FieldStop.hang(FieldDevice.get());
    FieldStop.hang(Standard.get());
    QString result;
    if (FieldDevice) {
        if (!FieldDevice->Open(Plan.fieldSignalMode, Plan.fieldSignal1, Plan.fieldSignal2, result)) {
            deviceFailed("opening", Plan.fieldModel, *FieldDevice, result);
            message = tr("温场设备连接失败!");
            return false;
        }
        if (!FieldDevice->StartOutput()) {
            deviceFailed("starting the output", Plan.fieldModel, *FieldDevice);
            message = tr("温场设备设置失败!");
            return false;
        }
    }
    if (Standard) {
        if (!Standard->Open(Plan.criteriaSignalMode, Plan.criteriaSignal1, Plan.criteriaSignal2, result)) {
            deviceFailed("opening", Plan.criteriaModel, *Standard, result);
            message = tr("标准设备连接失败!");
            return false;
        }
        if (!Standard->StartMeasure()) {
            deviceFailed("starting the measurement", Plan.criteriaModel, *Standard);
            message = tr("标准设备设置失败!");
            return false;
        }
    }
    return true;
}

// Every device is closed and deleted by this thread, the one that used it.
void CalibrationRun::closeDevices()
{
    if (Standard)
        Standard->Close();
    if (Logger)
        Logger->close();
    if (FieldDevice)
        FieldDevice->Close();
    FieldStop.takeOffAll();
    LoggerStop.takeOffAll();
    Standard.reset();
    Logger.reset();
    FieldDevice.reset();
}

void CalibrationRun::runAutomatic()
{
    if (!Ended)
        log(tr("设备连接成功！"));
    setState(State::Running);
    QString message = tr("校准结束退出!");
    bool ok = true;
    // The user's end cuts the field's and the standard's waits: what fails then is no failure.
    for (int d = Plan.collected(); ok && d < Plan.setpoints.size(); ++d) {
        if (!setFieldTemp(d, message) && !Ended) {
            ok = false;
        } else if (Ended) {
            break;
        } else if (collectPoint(d, 0.0, message)) {
            save();
        } else if (!Ended) {
            ok = false;
        }
    }
    if (!ok) {
        // No coefficient reaches the logger from a run that failed; the points so far are saved.
        giveBackSetup(message);
        closeDevices();
        handOver();
        emit failure(message);
        setState(State::Failed);
        return;
    }
    setState(State::Closing);
    const QStringList problems = fitAndWriteBack();
    closeDevices();
    save();
    handOver();
    reportProblems(problems);
    setState(State::Finished);
}

void CalibrationRun::runManual()
{
    log(tr("设备打开成功！"));
    setState(State::Ready);
    emit opened(Plan.collected());
    Request request;
    while (nextRequest(request)) {
        if (request.close) {
            setState(State::Closing);
            const QStringList problems = fitAndWriteBack();
            save();
            handOver();
            closeDevices();
            emit logLine(tr("设备断开成功！"));
            reportProblems(problems);
            setState(State::Finished);
            return;
        }
        setState(State::Collecting);
        log(tr("开始采集温度点 %1").arg(request.index + 1));
        QString message;
        const bool collected = collectPoint(request.index, request.typedReference, message);
        if (collected)
            save();
        else
            emit failure(message);
        emit collectionEnded(request.index, collected);
        setState(State::Ready);
    }
    // Destroyed without an end: nothing is written back.
    closeDevices();
    setState(State::Failed);
}

bool CalibrationRun::setFieldTemp(int index, QString &message)
{
    if (Ended)
        return true;
    const double setpoint = Plan.setpoints.at(index);
    if (!FieldDevice->SetTemp(setpoint)) {
        deviceFailed("温场设置异常！", Plan.fieldModel, *FieldDevice,
                     QStringLiteral("set-point not taken at ") + QString::number(setpoint, 'g', 6) +
                         QStringLiteral("℃"));
        message = tr("设置温场温度失败！");
        return false;
    }
    emit pointState(index, false);
    log(tr("温场温度设置成功：") + QString::number(setpoint, 'g', 6) + QStringLiteral("℃"));
    log(tr("温场稳定等待中..."));
    if (!waitStable(message))
        return false;
    if (Ended)
        return true;
    log(tr("温场稳定延迟等待中 %1分钟").arg(Plan.stableDelayMinutes));
    const qint64 delayMs = qint64(Plan.stableDelayMinutes) * CalibrationPacing::instance().minuteMs;
    if (!waitUntil(Clock::instance().monotonicMs() + delayMs))
        return true;
    emit pointState(index, true);
    log(tr("温场已稳定"));
    return true;
}

// Asks the field after every stability period until it says stable; true also when the user
// ended the run meanwhile.
bool CalibrationRun::waitStable(QString &message)
{
    for (;;) {
        const qint64 period = CalibrationPacing::instance().stabilityPeriodMs;
        if (!waitUntil(Clock::instance().monotonicMs() + period))
            return true;
        bool stable = false;
        if (!FieldDevice->GetStable(stable)) {
            deviceFailed("温场设置异常！", Plan.fieldModel, *FieldDevice,
                         QStringLiteral("stability not read"));
            message = tr("获取温场稳定失败！");
            return false;
        }
        if (stable || Ended)
            return true;
    }
}

bool CalibrationRun::collectPoint(int index, double typedReference, QString &message)
{
    double reference = typedReference;
    if (Standard && !Standard->ReadTemp(reference)) {
        // An R-type field's own reference is read over the field's link.
        const bool fieldsOwn = FieldDevice && Plan.criteriaModel == Plan.fieldModel;
        deviceFailed("标准获取温度失败！", Plan.criteriaModel, *Standard, QString(),
                     fieldsOwn ? FieldDevice.get() : nullptr);
        message = tr("标准获取温度失败!");
        return false;
    }
    QList<double> values;
    // A reply with fewer readings than channels is no reading of them.
    if (!Logger->driver()->ReadValues(values) || values.size() < Records.size()) {
        loggerFailed("采集器数据获取失败！",
                     QStringLiteral("%1 values for %2 channels").arg(values.size()).arg(Records.size()));
        message = tr("采集器数据获取失败!");
        return false;
    }
    const QString referenceText = QString::number(reference, 'f', ReferenceDecimals);
    const QStringList readings = Tool::DoubleToString(ReadingDecimals, values);
    // An automatic run set the field to set-point `index`; a manual point is taken wherever the
    // user brought the channels.
    const QString setpoint =
        Plan.automatic() ? CalibrationMath::SetpointText(Plan.setpoints.value(index, qQNaN())) : QString();
    for (int i = 0; i < Records.size(); ++i) {
        Tool::Struct_CalibrationData &record = Records[i];
        // Points stored before set-points were kept have none.
        record.SList = record.SList.mid(0, record.CList.size());
        while (record.SList.size() < record.CList.size())
            record.SList << QString();
        if (index < record.CList.size()) {
            record.CList[index] = referenceText;
            record.DList[index] = readings.at(i);
            record.SList[index] = setpoint;
        } else {
            record.CList << referenceText;
            record.DList << readings.at(i);
            record.SList << setpoint;
        }
        qCDebug(lcCalibration).noquote() << "通道" << i << ":" << referenceText << ";" << readings.at(i)
                                         << "point" << index + 1 << "channel" << record.Number;
    }
    log(tr("数据采集成功！"));
    emit pointCollected(index, QStringList{referenceText} + readings);
    return true;
}

// A channel whose points cannot be fitted gets nothing: the coefficients it had before would be
// taken for a calibration. A channel without a fitting method goes back as it came.
QList<bool> CalibrationRun::fitChannels(QStringList &unfitted, QStringList &shortOfPoints)
{
    // A manual run, or an automatic one ended by the user before its last set-point: a channel
    // short of points is short because the run ended there, not because its readings could not be
    // fitted.
    const int collected = Records.isEmpty() ? 0 : Records.first().CList.size();
    const bool endedEarly = !Plan.automatic() || collected < Plan.setpoints.size();
    // Two visits of one set-point are one temperature, whatever the standard read there: the
    // records carry the set-point of every point, those of an earlier run of the project too.
    QList<bool> written;
    Computed.clear();
    for (int i = 0; i < Records.size(); ++i) {
        CalibrationMath::CoefficientTexts texts;
        const bool fitted = CalibrationMath::FitChannel(Records.at(i), texts);
        const bool fittable = CalibrationMath::HasFit(Records.at(i).Range);
        Computed << (fitted ? computedFields(texts) : FittedFields);
        if (fitted) {
            Channels[i] = onWhatItHeld(Channels.at(i));
            CalibrationMath::ApplyCoefficients(texts, Records[i]);
            CalibrationMath::ApplyCoefficients(texts, Channels[i]);
            // The record says what the logger holds: the gain and offset the points were read with.
            Records[i].Offset_M = NumberText::shortest(Channels.at(i).Offset_M);
            Records[i].Offset_B = NumberText::shortest(Channels.at(i).Offset_B);
        } else if (fittable) {
            const bool tooFew = endedEarly && !CalibrationMath::EnoughPoints(Records.at(i));
            (tooFew ? shortOfPoints : unfitted) << QString::number(Channels.at(i).Number);
        }
        written << (fitted || !fittable);
    }
    return written;
}

Struct_Channel CalibrationRun::onWhatItHeld(const Struct_Channel &calibrated) const
{
    for (const CoefficientImage &image : Held) {
        if (image.channel.Number != calibrated.Number)
            continue;
        Struct_Channel channel = image.channel;
        channel.Type = calibrated.Type;
        channel.Range = calibrated.Range;
        return channel;
    }
    return calibrated;
}

QStringList CalibrationRun::fitAndWriteBack()
{
    QStringList problems;
    QStringList unfitted;
    QStringList shortOfPoints;
    const QList<bool> written = fitChannels(unfitted, shortOfPoints);
    const QString shortText =
        tr("校准在采集到足够的温度点之前已结束，以下通道的系数未写入：%1", nullptr, shortOfPoints.size())
            .arg(ChannelList::joined(shortOfPoints));
    // Ended before the instruments were open, the user knows that nothing was collected: the log
    // says so, without a box.
    if (!shortOfPoints.isEmpty() && EndedOpening)
        log(shortText);
    else if (!shortOfPoints.isEmpty())
        problems << shortText;
    if (!unfitted.isEmpty())
        problems << tr("以下通道的校准数据无法拟合，系数未写入：%1", nullptr, unfitted.size())
                        .arg(ChannelList::joined(unfitted));
    // What the database will record of the calibrated channels is marked before the logger gets
    // it: a kill from here on leaves the mark, and the next give-back writes what the database
    // holds. Without the mark the fitted coefficients are not written at all.
    QList<bool> toWrite = written;
    if (!markEnding(written)) {
        toWrite = QList<bool>();
        problems << tr("数据库无法记录即将写入的系数，拟合的系数未写入采集器，采集器已恢复为校准前的系数。");
    }
    QStringList refused;
    QStringList notFinite;
    const bool taken = restoreSetup(toWrite, refused, notFinite);
    release(taken, refused);
    problems += restoreProblems(taken, refused, notFinite);
    if (!Released)
        problems << keepForLater(true);
    return problems;
}

QStringList CalibrationRun::restoreProblems(bool taken, const QStringList &refused,
                                            const QStringList &notFinite) const
{
    QStringList problems;
    if (!taken)
        problems << tr("采集器的通道设置未能恢复为校准前的设置！");
    if (!taken && !SetupRefusal.isEmpty() && !Unrestored.isEmpty())
        problems << tr("以下通道的设置未能恢复：%1（%2）", nullptr, Unrestored.size())
                        .arg(ChannelList::joined(Unrestored), SetupRefusal);
    if (!refused.isEmpty())
        problems << tr("采集器未接收以下通道的系数：%1", nullptr, refused.size())
                        .arg(ChannelList::joined(refused));
    if (!notFinite.isEmpty())
        problems << tr("以下通道校准前读到的系数不是有限数，未写回采集器：%1", nullptr, notFinite.size())
                        .arg(ChannelList::joined(notFinite));
    return problems;
}

QList<Struct_Channel> CalibrationRun::setupToRestore(const QList<bool> &written) const
{
    QList<Struct_Channel> setup = LoggerSetup;
    for (Struct_Channel &channel : setup) {
        for (int i = 0; i < Channels.size(); ++i) {
            const Struct_Channel &calibrated = Channels.at(i);
            if (!written.value(i) || calibrated.Number != channel.Number)
                continue;
            // The coefficients are those of the calibrated method: the channel converts by it,
            // whatever it was switched to since (the stored record says the same).
            channel.Type = calibrated.Type;
            channel.Range = calibrated.Range;
            channel.A = calibrated.A;
            channel.B = calibrated.B;
            channel.C = calibrated.C;
            channel.D = calibrated.D;
            channel.R0 = calibrated.R0;
            channel.A4 = calibrated.A4;
            channel.B4 = calibrated.B4;
            channel.Offset_M = calibrated.Offset_M;
            channel.Offset_B = calibrated.Offset_B;
        }
    }
    return setup;
}

// The set-up first: a logger may clear its channels' coefficients when it takes a set-up, so every
// channel of it gets its coefficients after it, open or closed, whether the set-up was taken or not:
// the calibrated ones their new ones on what they held, every other one the answers it gave at the
// start, unchanged (a number converted on its way back is not what it held). A channel the logger
// does not answer for costs that channel: the next is tried all the same.
bool CalibrationRun::restoreSetup(const QList<bool> &written, QStringList &refused, QStringList &notFinite)
{
    const bool taken = LoggerSetup.isEmpty() || restoreChannelSetup(setupToRestore(written));
    // Every read and write of a channel asks again where its answer was lost, as the same question,
    // so that an answer coming late answers the try that waits for it, and a write whose answers
    // were all lost is judged by the logger read again; a lost answer costs its request a try, never
    // a later channel its answer. Two channels in a row the logger stays silent for say that it
    // answers no more: the channels left are named without waiting for it again.
    int silent = 0;
    const auto write = [&](quint32 number, const char *what, const std::function<bool()> &send) {
        const auto unanswered = [&] { return Logger->lastFailure().kind == FailureKind::NoReply; };
        if (silent < 2 && send()) {
            silent = 0;
            return;
        }
        refused << QString::number(number);
        if (silent < 2) {
            loggerFailed(what, QStringLiteral("channel ") + refused.last());
            silent = unanswered() ? silent + 1 : 0;
        }
    };
    const auto writeCalibrated = [&](int i, const CoefficientImage &held) {
        const Struct_Channel &channel = Channels.at(i);
        const QList<Coefficients::Field> changed = Computed.value(i, FittedFields);
        if (!Collection::finiteCoefficients(channel)) {
            notFinite << QString::number(channel.Number);
            qCWarning(lcCalibration) << "channel" << channel.Number
                                     << "fitted to a number that is not finite";
        } else {
            write(channel.Number, "coefficients not taken",
                  [&] { return Logger->driver()->SetCoefficientChanging(channel, held, changed); });
        }
    };
    QList<bool> pending;
    for (int i = 0; i < Channels.size(); ++i)
        pending << written.value(i);
    for (const CoefficientImage &image : qAsConst(Held)) {
        int i = 0;
        while (i < Channels.size() && (!pending.at(i) || Channels.at(i).Number != image.channel.Number))
            ++i;
        if (i < Channels.size()) {
            pending[i] = false;
            writeCalibrated(i, image);
        } else if (!Logger->driver()->HoldsFinite(image)) {
            notFinite << QString::number(image.channel.Number);
            qCWarning(lcCalibration) << "channel" << image.channel.Number
                                     << "held a number that is not finite: not written back";
        } else {
            write(image.channel.Number, "coefficients not given back",
                  [&] { return Logger->driver()->SetCoefficientImage(image); });
        }
    }
    for (int i = 0; i < Channels.size(); ++i) {
        if (pending.at(i))
            writeCalibrated(i, CoefficientImage{Channels.at(i), {}});
    }
    return taken;
}

bool CalibrationRun::restoreChannelSetup(const QList<Struct_Channel> &setup)
{
    QString refusal;
    Collection &driver = *Logger->driver();
    // What the logger reported goes back as it was, in the model's tables or not, and so does its
    // scan set-up: no rule for what a user types is asked of it.
    const bool channelsTaken = driver.RestoreChannel(setup, refusal, Kept.setupAnswers);
    if (!channelsTaken)
        loggerFailed("channel set-up not restored", refusal);
    if (channelsTaken && driver.RestoreScanInfo(Plan.logger.Rate, Plan.logger.Interval, setup))
        return true;
    const FailureKind kind = Logger->lastFailure().kind;
    if (channelsTaken) {
        loggerFailed("scan set-up not restored");
        refusal = QStringLiteral("Scan");
    }
    // A refusal proves nothing about what the logger holds: read again, it decides.
    Unrestored = unrestoredChannels(setup);
    if (Unrestored.isEmpty()) {
        qCInfo(lcCalibration) << "the logger reads back the set-up it reported: given back";
        return true;
    }
    SetupRefusal = setupCause(refusal, kind);
    return false;
}

QStringList CalibrationRun::unrestoredChannels(const QList<Struct_Channel> &setup) const
{
    return ChannelList::numbers(
        Logger->driver()->ChannelsNotHolding(setup, LoggerSetup, Kept.setupAnswers, Kept.setupAnswersKept));
}

QString CalibrationRun::setupCause(const QString &refusal, FailureKind kind)
{
    // The driver names the step the logger refused; the user reads what it set.
    static const QList<QPair<const char *, const char *>> steps{
        {"Wire", QT_TR_NOOP("采集器未接收接线方式")},    {"Range", QT_TR_NOOP("采集器未接收转换函数")},
        {"Unit", QT_TR_NOOP("采集器未接收单位")},        {"Type", QT_TR_NOOP("采集器未接收传感器类型")},
        {"State", QT_TR_NOOP("采集器未接收通道开关")},   {"Scan", QT_TR_NOOP("采集器未接收扫描设置")},
        {"Clean", QT_TR_NOOP("采集器未能清除通道设置")},
    };
    if (kind == FailureKind::NoReply)
        return tr("采集器无应答");
    if (kind == FailureKind::LinkDown)
        return tr("与采集器的连接已断开");
    for (const auto &step : steps) {
        if (refusal.contains(QLatin1String(step.first)))
            return tr(step.second);
    }
    if (kind == FailureKind::BadFrame)
        return tr("采集器的应答无法识别");
    return tr("采集器未接收通道设置");
}

void CalibrationRun::giveBackSetup(QString &message)
{
    QStringList refused;
    QStringList notFinite;
    if (!SetupChanged)
        return;
    const bool taken = restoreSetup({}, refused, notFinite);
    release(taken, refused);
    QStringList problems = restoreProblems(taken, refused, notFinite);
    if (!Released)
        problems << keepForLater(false);
    for (const QString &problem : qAsConst(problems))
        message += QLatin1Char('\n') + problem;
}

void CalibrationRun::reportProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    for (const QString &problem : problems)
        log(problem);
    emit writeBackIncomplete(problems.join(QLatin1Char('\n')));
}

void CalibrationRun::loggerFailed(const char *what, const QString &detail) const
{
    logFailure(what, Logger->where() + QStringLiteral(" serial ") + Plan.logger.Serial, Logger->lastFailure(),
               detail);
}

void CalibrationRun::save()
{
    emit saveRequested(Plan.project, Records);
}
