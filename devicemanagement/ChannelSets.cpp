/*
 * Holds what the stored-sets dialog and the editor share: the sixteen member pointers through
 * which every list of a set is read and written, the eleven headers of the coefficient and
 * parameter columns, and the prompt that names a new set and stamps it with the time of storing.
 */
#include "ChannelSets.h"

#include "Clock.h"
#include "Prompt.h"

#include <QCoreApplication>

using Set = Tool::Struct_ChannelData;

// The order is the exchange file's column order, A to P, because ReadChannelSetFile appends the
// text of column n to ChannelDataColumns[n - 1].
const std::array<ChannelDataList, 16> ChannelDataColumns = {
    &Set::Number, &Set::Type, &Set::Range, &Set::Wire, &Set::Unit, &Set::A, &Set::B, &Set::C,
    &Set::D, &Set::R0, &Set::A4, &Set::B4, &Set::Offset_M, &Set::Offset_B, &Set::Parameter1, &Set::Parameter2,
};

// These headers line up with ChannelDataColumns from index 5 on, so header k belongs to
// ChannelDataColumns[k + 5].
const std::array<const char *, 11> ChannelDataHeaders = {
    "A/B0", "B/B1", "C/B2", "D/B3", "R0", "A4", "B4", "Offset_M", "Offset_B", "Parameter1", "Parameter2"};

bool AskChannelSetName(QWidget *parent, QString &name)
{
    bool confirmed = false;
    const QString typed = Prompt::instance().textInput(
        parent, QCoreApplication::translate("ChannelSets", "名称"),
        QCoreApplication::translate("ChannelSets", "通道数据名称："), QCoreApplication::translate("ChannelSets", "名称"),
        confirmed);
    if (!confirmed)
        return false;
    if (typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r'))) {
        Prompt::instance().information(parent, QCoreApplication::translate("ChannelSets", "提示"),
                                       QCoreApplication::translate("ChannelSets", "项目名称中不能有换行符!"));
        return false;
    }
    // The typed text is kept as typed, so an empty one still gives a name: the time, to the
    // second, and the space.
    name = Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + typed;
    return true;
}
