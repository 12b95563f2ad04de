#pragma once
// After an interrupted calibration: which loggers still carry the calibration's set-up (or, cut in
// its end's writes, may differ from what the database records of them), what to tell the user of
// each, and the run that gives one back. The next start asks about every one; opening a logger for
// a calibration or a set-up asks about that one first. No widgets: the pages ask and observe.

#include "CalibrationImageStore.h"
#include "CalibrationRun.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <memory>

class CalibrationRecovery
{
    Q_DECLARE_TR_FUNCTIONS(CalibrationRecovery)

public:
    // Every logger with an image kept; false when the store could not be read.
    static bool interrupted(QList<KeptCalibration> &kept);
    // Whether the logger `model`/`serial` has an image kept, and that image.
    static bool interruptedFor(const QString &model, const QString &serial, KeptCalibration &kept);
    // Whether anything of it can be given back: a set-up or an image row read back.
    static bool givesBackAnything(const KeptCalibration &kept);
    // The title of what the user is asked of one: an interruption, or a run that ended without
    // giving everything back.
    static QString title(const KeptCalibration &kept);
    // What the user is told of one and asked: which logger and project, how far the run got, which
    // channels' rows are damaged (those are not given back).
    static QString question(const KeptCalibration &kept);
    // Of the damaged rows that name no channel the logger has: how many, and that every channel
    // needs checking.
    static QString unplaced(const KeptCalibration &kept);
    // The question for one of which nothing reads back: it cannot be given back, and it blocks the
    // logger's next calibration until it is removed.
    static QString damaged(const KeptCalibration &kept);
    // After a give-back that left `channels`: what the run `said`, the channels that may still
    // differ where its lines did not name them (`channelsSaid` false: it never reached the
    // logger), and the two ways on (try again later, or let the image go and use the logger).
    static QString notGivenBack(const KeptCalibration &kept, const QStringList &said,
                                const QStringList &channels, bool channelsSaid);
    // After the user let the image go with `channels` left: they may still have the calibration's
    // set-up, closed, and where to set them.
    static QString letGo(const KeptCalibration &kept, const QStringList &channels);
    // Why `notDone` (the test, the calibration) did not happen: the user declined the give-back (or
    // the deletion of a record that gives nothing back), or it failed and its image stays (or the
    // record could not be deleted).
    static QString notOpened(const KeptCalibration &kept, const QString &notDone, bool declined);
    // The run that gives one back, with the channels its end was writing given what the database
    // records of them now.
    static std::unique_ptr<CalibrationRun> giveBack(const KeptCalibration &kept);
};
