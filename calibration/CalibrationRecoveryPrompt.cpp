#include "CalibrationRecoveryPrompt.h"

#include "CalibrationRecovery.h"
#include "Prompt.h"
#include "QWaiting.h"

#include <QEventLoop>

namespace {

const char *const Title = QT_TRANSLATE_NOOP("CalibrationRecovery", "提示");

// How a give-back ended: whether the image went (everything given back and the image removed),
// what the run said, the channels it left, and whether it reached the logger's channels (its
// account then names each channel it left).
struct GiveBackEnd
{
    bool released = false;
    QStringList said;
    QStringList left;
    bool reached = false;
};

// Runs the give-back of `kept` to its end behind the busy dialog.
GiveBackEnd runGiveBack(QWidget *parent, const KeptCalibration &kept)
{
    std::unique_ptr<CalibrationRun> run = CalibrationRecovery::giveBack(kept);
    QEventLoop loop;
    GiveBackEnd end;
    QObject::connect(run.get(), &CalibrationRun::imageReleased, &loop,
                     [&end](const QString &model, const QString &serial) {
                         end.released = CalibrationImageStore::remove(model, serial);
                     });
    QObject::connect(
        run.get(), &CalibrationRun::imageKept, &loop,
        [&end](const QString &, const QString &, const QStringList &channels) { end.left = channels; });
    QObject::connect(run.get(), &CalibrationRun::failure, &loop,
                     [&end](const QString &text) { end.said << text; });
    QObject::connect(run.get(), &CalibrationRun::writeBackIncomplete, &loop, [&end](const QString &text) {
        end.said << text;
        end.reached = true;
    });
    QObject::connect(run.get(), &CalibrationRun::stateChanged, &loop, [&loop](CalibrationRun::State state) {
        if (state == CalibrationRun::State::Finished || state == CalibrationRun::State::Failed)
            loop.quit();
    });
    QWaiting waiting(parent);
    waiting.SetText(CalibrationRecovery::tr("正在恢复采集器校准前的设置..."));
    waiting.show();
    run->start();
    loop.exec();
    waiting.hide();
    return end;
}

// Gives `kept` back; true when nothing is kept of the logger any more: everything went back, or
// what did not was shown and the user let the image go.
bool giveBack(QWidget *parent, const KeptCalibration &kept)
{
    const GiveBackEnd end = runGiveBack(parent, kept);
    const QString title = CalibrationRecovery::tr(Title);
    QStringList said = end.said;
    if (end.released && kept.unplaced > 0)
        said << CalibrationRecovery::unplaced(kept);
    if (end.released && said.isEmpty()) {
        Prompt::instance().information(parent, title,
                                       CalibrationRecovery::tr("采集器的通道设置和系数已恢复。"));
        return true;
    }
    if (end.released) {
        Prompt::instance().warning(parent, title,
                                   CalibrationRecovery::tr("采集器的通道设置和系数已恢复，但：") +
                                       QLatin1Char('\n') + said.join(QLatin1Char('\n')));
        return true;
    }
    // A give-back the logger keeps refusing must not lock it out: the user may let the image go.
    const int choice = Prompt::instance().warningChoices(
        parent, title, CalibrationRecovery::notGivenBack(kept, end.said, end.left, end.reached),
        {CalibrationRecovery::tr("稍后再试"), CalibrationRecovery::tr("放弃恢复")}, 0);
    if (choice != 1 || !CalibrationImageStore::remove(kept.logger.Model, kept.logger.Serial))
        return false;
    // What opens next (a calibration's channel list, a set-up) shows open channels only.
    Prompt::instance().information(parent, title, CalibrationRecovery::letGo(kept, end.left));
    return true;
}

enum class Outcome {
    Free,     // nothing is kept of the logger any more
    Declined, // the user did not want it given back now
    Kept      // the image stays: the give-back left channels, or it could not be deleted
};

Outcome offer(QWidget *parent, const KeptCalibration &kept)
{
    const QString title = CalibrationRecovery::title(kept);
    if (!CalibrationRecovery::givesBackAnything(kept)) {
        if (!Prompt::instance().question(parent, title, CalibrationRecovery::damaged(kept)))
            return Outcome::Declined;
        return CalibrationImageStore::remove(kept.logger.Model, kept.logger.Serial) ? Outcome::Free
                                                                                    : Outcome::Kept;
    }
    // Giving back changes the logger again: the user says when; Enter gives it back.
    if (!Prompt::instance().question(parent, title, CalibrationRecovery::question(kept), Prompt::Answer::Yes))
        return Outcome::Declined;
    return giveBack(parent, kept) ? Outcome::Free : Outcome::Kept;
}

} // namespace

namespace CalibrationRecoveryPrompt {

void offerAll(QWidget *parent)
{
    QList<KeptCalibration> kept;
    CalibrationRecovery::interrupted(kept);
    for (const KeptCalibration &entry : qAsConst(kept))
        offer(parent, entry);
}

bool offerFor(QWidget *parent, const QString &model, const QString &serial, const QString &notDone)
{
    KeptCalibration kept;
    if (!CalibrationRecovery::interruptedFor(model, serial, kept))
        return true;
    const Outcome outcome = offer(parent, kept);
    if (outcome == Outcome::Free)
        return true;
    Prompt::instance().information(
        parent, CalibrationRecovery::tr(Title),
        CalibrationRecovery::notOpened(kept, notDone, outcome == Outcome::Declined));
    return false;
}

} // namespace CalibrationRecoveryPrompt
