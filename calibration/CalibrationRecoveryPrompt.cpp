#include "CalibrationRecoveryPrompt.h"

#include "CalibrationRecovery.h"
#include "Prompt.h"
#include "QWaiting.h"

#include <QEventLoop>

namespace {

// Runs the give-back of `kept` to its end behind the busy dialog; true when all went back.
bool giveBack(QWidget *parent, const KeptCalibration &kept)
{
    std::unique_ptr<CalibrationRun> run = CalibrationRecovery::giveBack(kept);
    QEventLoop loop;
    bool released = false;
    QStringList said;
    QObject::connect(run.get(), &CalibrationRun::imageReleased, &loop,
                     [&released](const QString &model, const QString &serial) {
                         released = CalibrationImageStore::remove(model, serial);
                     });
    QObject::connect(run.get(), &CalibrationRun::failure, &loop,
                     [&said](const QString &text) { said << text; });
    QObject::connect(run.get(), &CalibrationRun::writeBackIncomplete, &loop,
                     [&said](const QString &text) { said << text; });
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
    const QString title = CalibrationRecovery::tr("提示");
    if (released && said.isEmpty())
        Prompt::instance().information(parent, title,
                                       CalibrationRecovery::tr("采集器的通道设置和系数已恢复。"));
    else if (released)
        Prompt::instance().warning(parent, title,
                                   CalibrationRecovery::tr("采集器的通道设置和系数已恢复，但：") +
                                       QLatin1Char('\n') + said.join(QLatin1Char('\n')));
    else
        Prompt::instance().warning(
            parent, title,
            CalibrationRecovery::tr("采集器的通道设置和系数未能全部恢复，下次打开该采集器时将再次询问。") +
                QLatin1Char('\n') + said.join(QLatin1Char('\n')));
    return released;
}

// Asks about one; true when nothing is kept of it any more.
bool offer(QWidget *parent, const KeptCalibration &kept)
{
    const QString title = CalibrationRecovery::tr("校准中断");
    if (!kept.ownRow || !kept.damaged.isEmpty()) {
        return Prompt::instance().question(parent, title, CalibrationRecovery::damaged(kept)) &&
               CalibrationImageStore::remove(kept.logger.Model, kept.logger.Serial);
    }
    // Giving back changes the logger again: the user says when; Enter gives it back.
    if (!Prompt::instance().question(parent, title, CalibrationRecovery::question(kept), Prompt::Answer::Yes))
        return false;
    return giveBack(parent, kept);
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

bool offerFor(QWidget *parent, const QString &model, const QString &serial)
{
    KeptCalibration kept;
    if (!CalibrationRecovery::interruptedFor(model, serial, kept))
        return true;
    return offer(parent, kept);
}

} // namespace CalibrationRecoveryPrompt
