#pragma once
// The user's side of an interrupted calibration: says which logger was left changed, offers to
// give it back and shows the give-back's busy dialog and result. The logic is CalibrationRecovery
// and the give-back run; this only asks and observes. GUI thread only.

#include <QString>

class QWidget;

namespace CalibrationRecoveryPrompt {

// At start: asks about every logger an interrupted calibration left changed.
void offerAll(QWidget *parent);
// Before the logger is opened for a calibration or a set-up: asks about it when it was left
// changed; true when nothing is kept of it any more (given back now, let go by the user, or
// nothing was left). Otherwise the user is told that `notDone` did not happen, and why.
bool offerFor(QWidget *parent, const QString &model, const QString &serial, const QString &notDone);

} // namespace CalibrationRecoveryPrompt
