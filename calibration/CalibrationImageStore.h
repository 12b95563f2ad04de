#pragma once
// What a calibration keeps of a logger on disk from before its first change to the logger until it
// has given everything back: the channel set-up as the logger reported it, every channel's
// coefficient image, and how far the run got. A kill or a power loss then leaves the image where
// the next start finds it. Kept in table CalibrationImage, tied to the logger by its stored
// identity (model and serial) and to its channels by number, one row each.

#include "Collection.h"
#include "Tool.h"

#include <QList>
#include <QString>

struct KeptCalibration
{
    enum class Phase : quint8 {
        Running = 0,   // the calibration's set-up may be on the logger; nothing final is written yet
        Ending = 1,    // the end's writes have begun: `written` are getting the database's coefficients
        Unreturned = 2 // the run ended normally, `written` with the database's coefficients, but the
                       // logger did not take everything back
    };

    Tool::Struct_Collection logger; // as registered when the run began; Model and Serial name it
    QString project;                // the calibration project's key
    Phase phase = Phase::Running;
    QList<quint32> written;       // Ending: the calibrated channels given what the database records
    QList<Struct_Channel> setup;  // the channel set-up as the logger reported it
    // The reads the set-up was reported by, as the logger answered them (its own codes, which the
    // names of `setup` may share with others); none kept by an image of an earlier version, or
    // where their row did not read back.
    ReadAnswers setupAnswers;
    bool setupAnswersKept = false;
    QList<CoefficientImage> held; // every channel's coefficients, as the logger answered them
    // The channels whose kept rows (set-up or image) did not read back: they cannot be given back;
    // the rest of the image can. Only channels the logger has are named.
    QList<quint32> damaged;
    // The rows that did not read back and leave no channel the logger has without its row: neither
    // their column nor their bytes name one.
    int unplaced = 0;
    // False when the logger's own row did not read back or is missing: the run's project, phase,
    // written channels and link are unknown, and `logger` holds only Model and Serial.
    bool ownRow = true;
};

namespace CalibrationImageStore {

// Keeps `kept` for its logger, all rows or none, on the named connection (empty: the default
// one). Refused while the logger has an image kept already: that one is not given back yet.
bool keep(const KeptCalibration &kept, const QString &connection = QString());
// Rewrites the logger's row with the phase and written channels of `kept`.
bool mark(const KeptCalibration &kept, const QString &connection = QString());
// Removes what is kept of the logger (given back, or no longer wanted).
bool remove(const QString &model, const QString &serial, const QString &connection = QString());
// Every logger with an image kept, in the order they were kept; false when the table could not
// be read. A row that does not read back whole (damaged, cut, of another form, naming another
// channel or logger than its columns, or one of two for the same channel and part) is left out
// alone: the logger's own puts `ownRow` false; a channel's is named in `damaged` (in channel order)
// by the channel it leaves without its row, the one its bytes name or its column's, where the
// logger has that channel (its model has it, or a whole row names it), or else counted in
// `unplaced`.
bool loadAll(QList<KeptCalibration> &kept, const QString &connection = QString());

} // namespace CalibrationImageStore
