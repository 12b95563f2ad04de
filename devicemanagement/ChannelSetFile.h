#pragma once
// The channel-parameter exchange file, read without a widget so that a page may read it off the
// GUI thread, and the number check every coefficient passes on its way to a logger, wherever it
// comes from (an editor cell, a coefficient INI file, an exchange file or a stored set).

#include "Tool.h"
#include "XlsxSheet.h"

// True when the text reads as a finite number that single precision can hold: the only
// coefficient a logger may be given. "nan", "inf" and "-inf" read as numbers but are none a logger
// can hold, and several loggers keep their coefficients, and every logger its M and B, as floats,
// where 1e39 would arrive as infinity.
bool IsCoefficientText(const QString &text);

// Why an exchange file or a stored set was refused: where (a row and a column, as the user sees
// them; none for the file as a whole) and what was wrong there.
struct ChannelSetRefusal
{
    enum What {
        CannotOpen,
        Damaged,
        TooLarge,
        OtherModel,
        NoHeader,
        BadChannelNumber,
        EmptyCell,
        Comma,
        NotANumber,
        NoChannel
    };
    int row = 0;
    QString column;
    What what = Damaged;

    // "数据格式异常!" first, then where and what, in the program's language.
    QString message() const;
};

// What a channel-parameter sheet may hold: three heading rows, at most 200 channel rows of 16
// columns, and parts no larger than such a sheet needs, so any file is read or refused within a
// few megabytes.
XlsxSheet::Limits ChannelSetSheetLimits();

// The name an export writes to: the chosen one, with ".xlsx" appended when it does not end so, so
// that the import's filter shows the file.
QString ChannelSetFilePath(const QString &chosen);

// Reads the exchange file at path as a set of the model's: true with the set's sixteen lists
// filled (Name and Mode stay empty), else false with the refusal. Any thread.
bool ReadChannelSetFile(const QString &path, const QString &model, Tool::Struct_ChannelData &set,
                        ChannelSetRefusal &refusal);

// True when every coefficient of the set (A to Offset_B) is a finite number; otherwise the
// refusal names the first channel (counted from 1) and column that is not.
bool CheckChannelSetNumbers(const Tool::Struct_ChannelData &set, ChannelSetRefusal &refusal);
