#include "ChannelSetFile.h"

#include "ChannelSets.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <limits>

namespace {

const int HeaderRow = 3;
const int FirstChannelRow = 4;
const int MaxChannelRows = 200;
const int ColumnCount = 16; // A to P
// The coefficient columns of the file (F to N): A, B, C, D, R0, A4, B4, Offset_M, Offset_B.
const int FirstNumberColumn = 6;
const int LastNumberColumn = 14;

QString text(const char *source)
{
    return QCoreApplication::translate("ChannelSetFile", source);
}

QString columnLetter(int column)
{
    return QString(QChar('A' + column - 1));
}

bool refuse(ChannelSetRefusal &refusal, ChannelSetRefusal::What what, int row = 0,
            const QString &column = QString())
{
    refusal.what = what;
    refusal.row = row;
    refusal.column = column;
    return false;
}

ChannelSetRefusal::What refusalOf(XlsxSheet::Failure failure)
{
    switch (failure) {
    case XlsxSheet::Failure::CannotOpen:
        return ChannelSetRefusal::CannotOpen;
    case XlsxSheet::Failure::TooLarge:
        return ChannelSetRefusal::TooLarge;
    default:
        return ChannelSetRefusal::Damaged;
    }
}

// The channel rows of the sheet from row 4 on, up to the first without a channel number.
bool readChannelRows(const XlsxSheet &sheet, Tool::Struct_ChannelData &set, ChannelSetRefusal &refusal)
{
    quint32 previous = 0;
    for (int row = FirstChannelRow; row < FirstChannelRow + MaxChannelRows; ++row) {
        const QString number = sheet.read(row, 1);
        if (number.isEmpty())
            break;
        // Channel lists run in rising order of number everywhere; the store joins a list's
        // entries with commas, so a comma inside a value would shift every later channel.
        bool whole = false;
        const quint32 value = number.toUInt(&whole, 10);
        if (!whole || value < 1 || value <= previous)
            return refuse(refusal, ChannelSetRefusal::BadChannelNumber, row, columnLetter(1));
        previous = value;
        for (int column = 1; column <= ColumnCount; ++column) {
            const QString cell = sheet.read(row, column);
            if (cell.isEmpty())
                return refuse(refusal, ChannelSetRefusal::EmptyCell, row, columnLetter(column));
            if (cell.contains(QLatin1Char(',')))
                return refuse(refusal, ChannelSetRefusal::Comma, row, columnLetter(column));
            if (column >= FirstNumberColumn && column <= LastNumberColumn && !IsCoefficientText(cell))
                return refuse(refusal, ChannelSetRefusal::NotANumber, row, columnLetter(column));
            (set.*ChannelDataColumns[column - 1]).append(cell);
        }
    }
    return !set.Number.isEmpty() ||
           refuse(refusal, ChannelSetRefusal::NoChannel, FirstChannelRow, columnLetter(1));
}

} // namespace

bool IsCoefficientText(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

QString ChannelSetRefusal::message() const
{
    // The header text as the export writes it in the program's language.
    const QString header = QCoreApplication::translate("ChannelConfigDisplay", "通道号");
    QString what;
    switch (this->what) {
    case CannotOpen:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "文件无法打开"));
        break;
    case Damaged:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "不是xlsx文件或文件已损坏"));
        break;
    case TooLarge:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "文件内容超出通道数据的范围"));
        break;
    case OtherModel:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "不是本设备型号的数据"));
        break;
    case NoHeader:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "应为“%1”")).arg(header);
        break;
    case BadChannelNumber:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "通道号应为递增的正整数"));
        break;
    case EmptyCell:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "单元格为空"));
        break;
    case Comma:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "不能含有逗号"));
        break;
    case NotANumber:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "不是有限的数字"));
        break;
    case NoChannel:
        what = text(QT_TRANSLATE_NOOP("ChannelSetFile", "没有通道数据"));
        break;
    }
    const QString where = row > 0 ? text(QT_TRANSLATE_NOOP("ChannelSetFile", "第%1行第%2列：%3"))
                                        .arg(QString::number(row), column, what)
                                  : what;
    return QCoreApplication::translate("ChannelConfigDisplay", "数据格式异常!") + QLatin1Char('\n') + where;
}

XlsxSheet::Limits ChannelSetSheetLimits()
{
    XlsxSheet::Limits limits;
    // 200 channels of 16 texts, each its own shared string, take about 150 kB of XML in either
    // part; the limits leave room for what other programs add (styles, rich text) and no more.
    limits.entries = 256;
    limits.entryBytes = 1024 * 1024;
    limits.sharedStrings = 8192;
    limits.lastRow = FirstChannelRow + MaxChannelRows - 1;
    limits.lastColumn = ColumnCount;
    limits.cells = limits.lastRow * limits.lastColumn;
    return limits;
}

QString ChannelSetFilePath(const QString &chosen)
{
    const QString suffix = QStringLiteral(".xlsx");
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

bool ReadChannelSetFile(const QString &path, const QString &model, Tool::Struct_ChannelData &set,
                        ChannelSetRefusal &refusal)
{
    set = Tool::Struct_ChannelData();
    XlsxSheet sheet;
    if (!sheet.load(path, ChannelSetSheetLimits())) {
        qDebug().noquote() << "通道数据文件不可读：" << sheet.errorString();
        return refuse(refusal, refusalOf(sheet.failure()));
    }
    if (sheet.read(2, 1) != model)
        return refuse(refusal, ChannelSetRefusal::OtherModel, 2, columnLetter(1));
    // A file written under the other language still names its first column in the source text.
    const QString header = sheet.read(HeaderRow, 1);
    if (header != QCoreApplication::translate("ChannelConfigDisplay", "通道号") &&
        header != QStringLiteral("通道号"))
        return refuse(refusal, ChannelSetRefusal::NoHeader, HeaderRow, columnLetter(1));
    return readChannelRows(sheet, set, refusal);
}

bool CheckChannelSetNumbers(const Tool::Struct_ChannelData &set, ChannelSetRefusal &refusal)
{
    for (int channel = 0; channel < set.Number.size(); ++channel) {
        for (int column = FirstNumberColumn; column <= LastNumberColumn; ++column) {
            if (!IsCoefficientText((set.*ChannelDataColumns[column - 1]).value(channel)))
                return refuse(refusal, ChannelSetRefusal::NotANumber, channel + 1,
                              QString::fromLatin1(ChannelDataHeaders[column - FirstNumberColumn]));
        }
    }
    return true;
}
