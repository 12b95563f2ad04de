#pragma once
// The channel numbers of a coefficient INI file. The file's coefficient lists hold an entry per
// exported channel in export order, as every version of the program writes and reads them; the
// numbers of those channels stand beside them under a key of their own, which readers that place
// entries row by row never look at. Other writers rewrite the coefficient lists of an existing
// file and keep every key they do not know, numbers included: so the numbers carry a seal over
// the entries they were written with, and a reader trusts them only where the seal still fits:
// where it does not, the reader says why and lets the user choose how the entries are placed.
// The calibration export writes the file, the coefficient editor reads it. Pure text, any thread.

#include <QList>
#include <QStringList>

namespace CoefficientChannels {

// The keys of the numbers and of their seal in the file's group "Standardizer".
extern const char NumbersKey[];
extern const char SealKey[];

// The seal of `numbers` over `lists`, the coefficient lists they place (A_C0 to Mx_B_B in this
// order), each as a settings reader gives it back.
QString Seal(const QStringList &numbers, const QList<QStringList> &lists);

// Why `numbers`, read with `seal`, cannot be taken as written with exactly these `lists`; none
// when they can: one number per entry of every list, no channel twice, and the seal that the
// writer made over the same numbers and entries. The reader says these to the user before it
// places anything, so each names one thing a person can check in the file.
enum class Doubt {
    NoNumbers,  // a seal without the numbers it was made over
    NoSeal,     // numbers without their seal
    SealUnfit,  // numbers or entries changed since the seal was made
    CountUnfit, // a list with more or fewer entries than there are numbers
    NamedTwice, // a channel named by more than one number
};
QList<Doubt> Doubts(const QStringList &numbers, const QString &seal, const QList<QStringList> &lists);

// The channel a number of the file names, as a logger numbers its channels: "001" and "1" are
// channel 1. False for a text that names no channel.
bool ChannelOf(const QString &text, quint32 &channel);

} // namespace CoefficientChannels
