#include "CoefficientPlacement.h"

#include "ChannelList.h"

#include <QMap>
#include <QSettings>
#include <QTextCodec>

#include <algorithm>

namespace {

// The INI keys of the lists, with the older key read in row order when the first yields no entry.
struct IniList
{
    const char *key;
    const char *fallback;
};
const IniList IniLists[CoefficientPlacement::ListCount] = {
    {"A_C0", "B0"},     {"B_C1", "B1"},     {"C_C2", "B2"},      {"D_C3", "B3"},     {"R0_C4", nullptr},
    {"A4_C5", nullptr}, {"B4_C6", nullptr}, {"MX_B_M", nullptr}, {"MX_B_B", nullptr}};

// The coefficients as the editor's column heads name them, in the order of the lists.
const char *const ColumnNames[CoefficientPlacement::ListCount] = {"B0/A", "B1/B", "B2/C",    "B3/D",   "R0",
                                                                  "A4",   "B4",   "MX+B(M)", "MX+B(B)"};

// The key of the group that is `wanted` without regard to letter case; a key spelled exactly as
// asked wins over one that differs in case only. Empty when there is none.
QString foundKey(const QStringList &keys, const QString &wanted)
{
    QString found;
    for (const QString &key : keys) {
        if (key == wanted)
            return key;
        if (found.isEmpty() && key.compare(wanted, Qt::CaseInsensitive) == 0)
            found = key;
    }
    return found;
}

// A list as the settings reader gives it back; a list of one empty entry is no entry: the
// settings writer writes both alike.
QStringList listOf(const QVariant &value)
{
    QStringList entries = value.toStringList();
    if (entries.size() == 1 && entries.first().isEmpty())
        entries.clear();
    return entries;
}

// How many entries the lists hold: the longest list's.
int entryCount(const QList<QStringList> &lists)
{
    int count = 0;
    for (const QStringList &entries : lists)
        count = qMax(count, entries.size());
    return count;
}

} // namespace

CoefficientFile CoefficientFile::read(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    // Qt's INI keys are case-sensitive on some systems, and the calibration export writes
    // "Mx_B_M": the group's keys are matched by hand.
    ini.beginGroup(QStringLiteral("Standardizer"));
    const QStringList keys = ini.childKeys();
    const auto spelled = [&keys](const char *key) {
        const QString found = foundKey(keys, QLatin1String(key));
        return found.isEmpty() ? QString::fromLatin1(key) : found;
    };
    CoefficientFile file;
    for (const IniList &list : IniLists) {
        file.numberedKeys << spelled(list.key);
        file.numbered << ini.value(file.numberedKeys.last()).toStringList();
        // In row order an older key stands in for a list that yields no entry.
        file.plainKeys << file.numberedKeys.last();
        file.plain << listOf(ini.value(file.plainKeys.last()));
        const QString older = list.fallback ? foundKey(keys, QLatin1String(list.fallback)) : QString();
        const QStringList olderEntries = older.isEmpty() ? QStringList() : listOf(ini.value(older));
        if (file.plain.last().isEmpty() && !olderEntries.isEmpty()) {
            file.plainKeys.last() = older;
            file.plain.last() = olderEntries;
        }
    }
    // Numbers place entries only beside the entries they were written with. Another writer that
    // rewrites the entries of an existing file keeps the keys it does not know, so the numbers of
    // an earlier export would put its entries onto that export's channels; and a hand edit may
    // have changed a number or an entry. Counting them is not enough: an earlier export of as
    // many channels (3 and 2 where the file now holds 2 and 3) counts alike. The seal over the
    // numbers and every entry they place fits only the writer's own pairing; where it does not,
    // the user is told why and chooses.
    file.numbers = listOf(ini.value(spelled(CoefficientChannels::NumbersKey)));
    const QString seal = ini.value(spelled(CoefficientChannels::SealKey)).toString();
    file.hasNumbers = !file.numbers.isEmpty() || !seal.isEmpty();
    if (file.hasNumbers)
        file.doubts = CoefficientChannels::Doubts(file.numbers, seal, file.numbered);
    return file;
}

CoefficientPlacement::CoefficientPlacement(const CoefficientFile &file, const QList<quint32> &rows, Way way)
    : PlacedBy(way)
    , Rows(rows)
    , Numbers(file.numbers)
{
    const QList<QStringList> &read = way == Way::ByNumber ? file.numbered : file.plain;
    const QStringList &keys = way == Way::ByNumber ? file.numberedKeys : file.plainKeys;
    // By number a list says which entry is whose only with one entry per number. In row order a
    // list shorter than others leaves the later rows that others reach.
    const int reach = qMin(rows.size(), entryCount(read));
    for (int k = 0; k < read.size(); ++k) {
        const QStringList &list = read.at(k);
        const bool unfit = way == Way::ByNumber ? list.size() != Numbers.size() : list.size() < reach;
        Lists << (way == Way::ByNumber && unfit ? QStringList() : list);
        if (unfit)
            Unfit << tr("%1（%2项）").arg(keys.value(k), QString::number(list.size()));
    }
    // An entry is named by the number beside it only where every list it is taken from holds one
    // entry per number; in row order a cut list's entry i may be another channel's.
    Tied = std::all_of(Lists.cbegin(), Lists.cend(), [this](const QStringList &list) {
        return list.isEmpty() || list.size() == Numbers.size();
    });
    if (way == Way::InRowOrder) {
        for (int row = 0; row < rows.size(); ++row)
            EntryOf << row;
        for (int i = rows.size(); i < entryCount(read); ++i)
            PastRows << entryName(i);
        return;
    }
    // Each entry onto the row of the channel its number names; a channel named twice takes neither.
    for (int row = 0; row < rows.size(); ++row)
        EntryOf << -1;
    QList<int> rowOf;
    QMap<int, int> naming; // by row, how many numbers name it
    for (const QString &number : Numbers) {
        quint32 channel = 0;
        rowOf << (CoefficientChannels::ChannelOf(number, channel) ? rows.indexOf(channel) : -1);
        naming[rowOf.last()] += 1;
    }
    for (int i = 0; i < Numbers.size(); ++i) {
        const QString &number = Numbers.at(i);
        if (rowOf.at(i) < 0)
            NoRow << number;
        else if (naming.value(rowOf.at(i)) > 1 && !NamedTwice.contains(number))
            NamedTwice << number;
        else if (naming.value(rowOf.at(i)) == 1)
            EntryOf[rowOf.at(i)] = i;
    }
    for (int i = Numbers.size(); i < entryCount(read); ++i)
        NoNumber << entryName(i);
}

QString CoefficientPlacement::entry(int row, int list) const
{
    return Lists.value(list).value(EntryOf.value(row, -1));
}

QString CoefficientPlacement::entryName(int i) const
{
    const QString number = Tied ? Numbers.value(i) : QString();
    return number.isEmpty() ? tr("第%1项").arg(i + 1) : tr("通道%1").arg(number);
}

bool CoefficientPlacement::takesEntry(int row, bool empty) const
{
    const int i = EntryOf.value(row, -1);
    return std::any_of(Lists.cbegin(), Lists.cend(), [i, empty](const QStringList &entries) {
        return i >= 0 && i < entries.size() && entries.at(i).isEmpty() == empty;
    });
}

QStringList CoefficientPlacement::keptBy(int row) const
{
    QStringList kept;
    for (int k = 0; k < ListCount; ++k) {
        if (entry(row, k).isEmpty())
            kept << QString::fromLatin1(ColumnNames[k]);
    }
    return kept;
}

QString CoefficientPlacement::placedText() const
{
    const QString comma = tr("、"); // between coefficients
    QStringList placed;
    for (int row = 0; row < Rows.size(); ++row) {
        if (!takesEntry(row, false))
            continue;
        QString item = tr("%1←%2").arg(QString::number(Rows.at(row)), entryName(EntryOf.at(row)));
        const QStringList kept = keptBy(row);
        if (!kept.isEmpty())
            item = tr("%1（保持原值：%2）").arg(item, kept.join(comma));
        placed << item;
    }
    return ChannelList::joined(placed);
}

QString CoefficientPlacement::listsText() const
{
    if (Unfit.isEmpty())
        return QString();
    const QString lists = Unfit.join(tr("、"));
    return PlacedBy == Way::ByNumber
               ? tr("文件中以下系数的项数与通道编号的个数（%n）不同，按编号导入时不填入任何通道：%1", nullptr,
                    Numbers.size())
                     .arg(lists)
               : tr("文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：%1")
                     .arg(lists);
}

QString CoefficientPlacement::report() const
{
    QStringList kept;  // the channels that take no entry
    QStringList empty; // the channels with an empty entry, whose cells stay
    for (int row = 0; row < Rows.size(); ++row) {
        if (takesEntry(row, true))
            empty << QString::number(Rows.at(row));
        else if (!takesEntry(row, false))
            kept << QString::number(Rows.at(row));
    }
    const QString placed = placedText();
    QStringList said{placed.isEmpty() ? tr("文件中的系数没有填入本表的任何通道。")
                                      : tr("以下通道填入了文件中的系数：%1").arg(placed)};
    const QList<QPair<QString, QStringList>> lines{
        {tr("以下通道没有填入系数，保持原值：%1"), kept},
        {tr("文件中以下通道的系数为空，这些系数保持原值：%1"), empty}};
    const QList<QPair<QString, QStringList>> unplaced{
        {tr("文件中以下通道在本表中没有对应的通道，其系数未导入：%1"), NoRow},
        {tr("文件中以下通道编号出现了不止一次，其系数未导入：%1"), NamedTwice},
        {tr("文件中以下各项没有通道编号，未导入：%1"), NoNumber},
        {tr("文件中以下各项超出本表的行数，未导入：%1"), PastRows}};
    for (const auto &line : lines) {
        if (!line.second.isEmpty())
            said << line.first.arg(ChannelList::joined(line.second));
    }
    if (!Unfit.isEmpty())
        said << listsText();
    for (const auto &line : unplaced) {
        if (!line.second.isEmpty())
            said << line.first.arg(ChannelList::joined(line.second));
    }
    return said.join(QLatin1Char('\n'));
}

namespace {

QString doubtText(CoefficientChannels::Doubt doubt)
{
    using CoefficientChannels::Doubt;
    switch (doubt) {
    case Doubt::NoNumbers:
        return CoefficientPlacement::tr("文件中有通道编号的校验值，却没有通道编号");
    case Doubt::NoSeal:
        return CoefficientPlacement::tr("文件中的通道编号没有校验值");
    case Doubt::SealUnfit:
        return CoefficientPlacement::tr("文件在导出后被改动过（手工修改，或被其他程序改写了系数），"
                                        "通道编号的校验值与文件内容不符");
    case Doubt::CountUnfit:
        return CoefficientPlacement::tr("通道编号的个数与系数的项数不同");
    case Doubt::NamedTwice:
        return CoefficientPlacement::tr("有通道编号出现了不止一次");
    }
    return QString();
}

} // namespace

CoefficientChoice CoefficientPlacement::choose(const CoefficientFile &file, const QList<quint32> &rows)
{
    CoefficientChoice choice;
    // Trusted numbers place the entries; a file without numbers goes row by row, as every
    // earlier version wrote and read it.
    if (!file.hasNumbers || file.doubts.isEmpty()) {
        choice.ways << CoefficientPlacement(file, rows, file.hasNumbers ? Way::ByNumber : Way::InRowOrder);
        return choice;
    }
    // Numbers that cannot be trusted are never set aside in silence: the user is told why and
    // what each way would fill, before anything is filled, and places the entries by number or
    // in row order, or takes nothing (the default).
    QStringList reasons;
    for (CoefficientChannels::Doubt doubt : file.doubts)
        reasons << doubtText(doubt);
    QStringList said{tr("文件中的通道编号不能确定每项系数属于哪个通道：%1。").arg(reasons.join(tr("；"))),
                     tr("请选择文件中的系数如何填入本表（选择之前本表不做任何改动）：")};
    const auto offer = [&](Way way, const QString &button) {
        const CoefficientPlacement placement(file, rows, way);
        const QString placed = placement.placedText();
        choice.ways << placement;
        choice.buttons << button;
        said << tr("%1：%2").arg(button, placed.isEmpty() ? tr("没有通道") : placed);
        if (!placement.listsText().isEmpty())
            said << placement.listsText();
    };
    if (!file.numbers.isEmpty())
        offer(Way::ByNumber, tr("按编号导入"));
    offer(Way::InRowOrder, tr("按行的顺序导入"));
    choice.buttons << tr("不导入");
    said << tr("%1：%2").arg(choice.buttons.last(), tr("本表保持原样"));
    choice.question = said.join(QLatin1Char('\n'));
    return choice;
}
