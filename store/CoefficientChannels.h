#pragma once
// The channel numbers of a coefficient INI file. The file's coefficient lists hold an entry per
// exported channel in export order, as every version of the program writes and reads them; the
// numbers of those channels stand beside them under a key of their own, which readers that place
// entries row by row never look at. Other writers rewrite the coefficient lists of an existing
// file and keep every key they do not know, numbers included: so the numbers carry a seal over
// the entries they were written with, and a reader trusts them only where the seal still fits.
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

// Whether `numbers`, read with `seal`, were written with exactly these `lists`: one number per
// entry of every list, no channel twice, and the seal that the writer made over the same numbers
// and entries.
bool Trusted(const QStringList &numbers, const QString &seal, const QList<QStringList> &lists);

// The channel a number of the file names, as a logger numbers its channels: "001" and "1" are
// channel 1. False for a text that names no channel.
bool ChannelOf(const QString &text, quint32 &channel);

} // namespace CoefficientChannels
