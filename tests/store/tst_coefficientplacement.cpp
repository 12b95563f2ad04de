// Where a coefficient INI file's entries go, without the editor: files the calibration export
// wrote and a person then edited (numbers edited, removed, added or doubled; lists cut, doubled,
// grown or removed), placed by number and in row order. By number no channel takes an entry its
// number does not stand beside: a list goes by number only with one entry per number. What the
// question's lines and the report say of each channel is what the placement gives its cells,
// coefficient by coefficient; the lists that reach fewer channels are named. Random files besides,
// and the texts in English.
#include "CoefficientChannels.h"
#include "CoefficientPlacement.h"
#include "LanguageScope.h"
#include "PlacementSaid.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCodec>

#include <optional>

using namespace tovrel::test;

namespace {

// The lists' keys as the calibration export writes them, and the coefficients as the editor's
// column heads name them, in the order of the editor's columns.
const QStringList Keys{"A_C0", "B_C1", "C_C2", "D_C3", "R0_C4", "A4_C5", "B4_C6", "Mx_B_M", "Mx_B_B"};
const QStringList Columns{"B0/A", "B1/B", "B2/C", "B3/D", "R0", "A4", "B4", "MX+B(M)", "MX+B(B)"};

// The entry the export writes into list `key` for channel `number`: it names both, so that a
// test sees whose entry a cell took.
QString entryOf(const QString &key, const QString &number)
{
    return key + QLatin1Char('@') + number;
}

// A new file name each time: the settings reader keeps a file it has read by its name and time.
QString freshPath()
{
    static int files = 0;
    return QDir::current().absoluteFilePath(QStringLiteral("coefficients-%1.ini").arg(++files));
}

// Writes the file as the export writes `exported` (the numbers, every list an entry per number,
// empty for the channels `refused`, and the seal over both), then the hand edit: line `key` set to
// `to`, or removed when `to` is null. The seal stays as the export made it.
QString writeEdited(const QStringList &exported, const QString &key = QString(),
                    const QString &to = QString(), const QStringList &refused = {})
{
    const QString path = freshPath();
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    ini.beginGroup(QStringLiteral("Standardizer"));
    QList<QStringList> lists;
    for (const QString &list : Keys) {
        QStringList entries;
        for (const QString &number : exported)
            entries << (refused.contains(number) ? QString() : entryOf(list, number));
        ini.setValue(list, entries);
        lists << entries;
    }
    ini.setValue(QLatin1String(CoefficientChannels::NumbersKey), exported);
    ini.setValue(QLatin1String(CoefficientChannels::SealKey), CoefficientChannels::Seal(exported, lists));
    if (!key.isEmpty() && to.isNull())
        ini.remove(key);
    else if (!key.isEmpty())
        ini.setValue(key, to.split(QStringLiteral(", ")));
    ini.endGroup();
    ini.sync();
    return path;
}

// A file as someone writes it by hand: its text as given.
QString writeText(const QByteArray &text)
{
    const QString path = freshPath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

QList<quint32> channels(int from, int to)
{
    QList<quint32> rows;
    for (int channel = from; channel <= to; ++channel)
        rows << quint32(channel);
    return rows;
}

// The channel a number of the file names as a logger numbers its channels ("001" is 1), if any.
std::optional<quint32> named(const QString &number)
{
    bool ok = false;
    const uint channel = number.trimmed().toUInt(&ok);
    return ok ? std::optional<quint32>(channel) : std::nullopt;
}

// Each cell the placement fills takes the entry the file ties to its channel. By number: the one
// entry whose number names the row's channel, of a list with one entry per number, and no channel
// named twice. In row order: entry i into row i. Empty when it holds, else what broke it.
QString checkTies(const CoefficientFile &file, const CoefficientPlacement &placement,
                  const QList<quint32> &rows)
{
    for (int row = 0; row < rows.size(); ++row) {
        QList<int> naming; // the entries whose numbers name the row's channel
        for (int i = 0; i < file.numbers.size(); ++i) {
            if (named(file.numbers.at(i)) == rows.at(row))
                naming << i;
        }
        for (int k = 0; k < CoefficientPlacement::ListCount; ++k) {
            const QString entry = placement.entry(row, k);
            QString want;
            if (placement.way() == CoefficientPlacement::Way::InRowOrder)
                want = file.plain.at(k).value(row);
            else if (naming.size() == 1 && file.numbered.at(k).size() == file.numbers.size())
                want = file.numbered.at(k).at(naming.first());
            if (entry != want)
                return QStringLiteral("channel %1, %2: took \"%3\" where the file ties \"%4\"")
                    .arg(rows.at(row))
                    .arg(Columns.at(k), entry, want);
        }
    }
    return QString();
}

// The channels a line of the report names ("以下通道没有填入系数，保持原值：1、3").
QStringList channelsOfLine(const QString &report, const QString &head)
{
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(head))
            return line.mid(head.size()).split(QStringLiteral("、"));
    }
    return {};
}

// The entry a row takes: its own place in row order; by number the one whose number names it.
int entryTaken(const CoefficientFile &file, const CoefficientPlacement &placement, quint32 channel, int row)
{
    if (placement.way() == CoefficientPlacement::Way::InRowOrder)
        return row;
    for (int i = 0; i < file.numbers.size(); ++i) {
        if (named(file.numbers.at(i)) == channel)
            return i;
    }
    return -1;
}

// What the placement's texts say of every channel is what it gives the channel's cells: a channel
// named as taking a value takes every coefficient but those it says keep; every other channel is
// named as keeping all. An entry is named by a number only where every list the channel takes from
// ties that number to it, else by its place. Empty when they agree.
QString checkSaid(const CoefficientFile &file, const CoefficientPlacement &placement,
                  const QList<quint32> &rows)
{
    const QMap<quint32, Said> said = saidOf(placement.placedText());
    const QString report = placement.report();
    const QStringList keptAll =
        channelsOfLine(report, QStringLiteral("以下通道没有填入系数，保持原值：")) +
        channelsOfLine(report, QStringLiteral("文件中以下通道的系数为空，这些系数保持原值："));
    const QList<QStringList> &lists =
        placement.way() == CoefficientPlacement::Way::ByNumber ? file.numbered : file.plain;
    for (int row = 0; row < rows.size(); ++row) {
        const QString channel = QString::number(rows.at(row));
        QStringList kept;
        bool tied = true; // every list the row takes from holds one entry per number
        for (int k = 0; k < CoefficientPlacement::ListCount; ++k) {
            if (placement.entry(row, k).isEmpty())
                kept << Columns.at(k);
            else if (lists.at(k).size() != file.numbers.size())
                tied = false;
        }
        if (kept.size() == Columns.size()) {
            if (said.contains(rows.at(row)) || !keptAll.contains(channel))
                return QStringLiteral("channel %1 takes nothing, said otherwise").arg(channel);
            continue;
        }
        const Said of = said.value(rows.at(row));
        if (of.kept != kept)
            return QStringLiteral("channel %1 keeps %2, said %3")
                .arg(channel, kept.join(QLatin1Char(' ')), of.kept.join(QLatin1Char(' ')));
        const int index = entryTaken(file, placement, rows.at(row), row);
        const QString number = file.numbers.value(index);
        const bool byPlace = of.entry == QStringLiteral("第%1项").arg(index + 1);
        const bool byNumber = tied && !number.isEmpty() && of.entry == QStringLiteral("通道") + number;
        if (!byPlace && !byNumber)
            return QStringLiteral("channel %1 takes entry %2, said %3")
                .arg(channel)
                .arg(index + 1)
                .arg(of.entry);
    }
    return QString();
}

using Way = CoefficientPlacement::Way;

const QString ByNumberUnfit =
    QStringLiteral("文件中以下系数的项数与通道编号的个数（%1）不同，按编号导入时不填入任何通道：%2");
const QString RowOrderShort =
    QStringLiteral("文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：%1");
const QString Placed = QStringLiteral("以下通道填入了文件中的系数：");
const QString NonePlaced = QStringLiteral("文件中的系数没有填入本表的任何通道。");
const QString Kept = QStringLiteral("以下通道没有填入系数，保持原值：");

// Every list with `count` entries, as the lists line names them.
QString allLists(int count)
{
    QStringList lists;
    for (const QString &key : Keys)
        lists << QStringLiteral("%1（%2项）").arg(key).arg(count);
    return lists.join(QStringLiteral("、"));
}

} // namespace

class CoefficientPlacementTest : public QObject
{
    Q_OBJECT
private slots:
    // Hand edits of an export, each placed both ways: what each channel takes, the lines the
    // question and the report show, and the report.
    void editedExports_data()
    {
        QTest::addColumn<QList<quint32>>("rows");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<QString>("key"); // the line edited by hand; empty: none
        QTest::addColumn<QString>("to");  // its new text; null: the line removed
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("placed"); // the way's line in the question, after its button
        QTest::addColumn<QString>("lists");  // the lists that reach fewer channels; empty: none
        QTest::addColumn<QString>("report");

        const QList<quint32> eight = channels(1, 8);
        const QStringList twoAndEight{"2", "8"};
        const int byNumber = int(Way::ByNumber), inRowOrder = int(Way::InRowOrder);
        const QString noneFromNine = ByNumberUnfit.arg(QStringLiteral("1"), allLists(2));

        QTest::newRow("as exported") << eight << twoAndEight << ""
                                     << "" << byNumber << "2←通道2、8←通道8"
                                     << "" << Placed + "2←通道2、8←通道8\n" + Kept + "1、3、4、5、6、7";
        // The numbers edited to "8": no list holds one entry per number any more.
        QTest::newRow("numbers edited to one, by number")
            << eight << twoAndEight << "Channels"
            << "8" << byNumber << "" << noneFromNine
            << NonePlaced + "\n" + Kept + "1、2、3、4、5、6、7、8\n" + noneFromNine +
                   "\n文件中以下各项没有通道编号，未导入：第2项";
        QTest::newRow("numbers edited to one, in row order")
            << eight << twoAndEight << "Channels"
            << "8" << inRowOrder << "1←第1项、2←第2项"
            << "" << Placed + "1←第1项、2←第2项\n" + Kept + "3、4、5、6、7、8";
        QTest::newRow("number removed") << eight << QStringList{"4", "5"} << "Channels"
                                        << "5" << byNumber << "" << noneFromNine
                                        << NonePlaced + "\n" + Kept + "1、2、3、4、5、6、7、8\n" +
                                               noneFromNine + "\n文件中以下各项没有通道编号，未导入：第2项";
        const QString threeNumbers = ByNumberUnfit.arg(QStringLiteral("3"), allLists(2));
        QTest::newRow("number added") << eight << twoAndEight << "Channels"
                                      << "2, 5, 8" << byNumber << "" << threeNumbers
                                      << NonePlaced + "\n" + Kept + "1、2、3、4、5、6、7、8\n" + threeNumbers;
        QTest::newRow("number doubled")
            << eight << twoAndEight << "Channels"
            << "2, 2, 8" << byNumber << "" << threeNumbers
            << NonePlaced + "\n" + Kept + "1、2、3、4、5、6、7、8\n" + threeNumbers +
                   "\n文件中以下通道编号出现了不止一次，其系数未导入：2";
        const QString vq40n = ByNumberUnfit.arg(QStringLiteral("1"), allLists(2));
        QTest::newRow("VQ40-N card channel removed")
            << QList<quint32>{101, 102, 201, 202, 401, 402} << QStringList{"201", "401"} << "Channels"
            << "401" << byNumber << "" << vq40n
            << NonePlaced + "\n" + Kept + "101、102、201、202、401、402\n" + vq40n +
                   "\n文件中以下各项没有通道编号，未导入：第2项";
        // One list cut, doubled, grown or removed: the others still go by number.
        const QString r0Cut = ByNumberUnfit.arg(QStringLiteral("2"), QStringLiteral("R0_C4（1项）"));
        const QString bothButR0 = QStringLiteral("2←通道2（保持原值：R0）、8←通道8（保持原值：R0）");
        QTest::newRow("R0 entry cut, by number")
            << eight << twoAndEight << "R0_C4"
            << "R0_C4@8" << byNumber << bothButR0 << r0Cut
            << Placed + bothButR0 + "\n" + Kept + "1、3、4、5、6、7\n" + r0Cut;
        const QString r0Short = RowOrderShort.arg(QStringLiteral("R0_C4（1项）"));
        QTest::newRow("R0 entry cut, in row order")
            << eight << twoAndEight << "R0_C4"
            << "R0_C4@8" << inRowOrder << "1←第1项、2←第2项（保持原值：R0）" << r0Short
            << Placed + "1←第1项、2←第2项（保持原值：R0）\n" + Kept + "3、4、5、6、7、8\n" + r0Short;
        const QString r0Doubled = ByNumberUnfit.arg(QStringLiteral("2"), QStringLiteral("R0_C4（3项）"));
        QTest::newRow("R0 entry doubled, by number")
            << eight << twoAndEight << "R0_C4"
            << "R0_C4@2, R0_C4@2, R0_C4@8" << byNumber << bothButR0 << r0Doubled
            << Placed + bothButR0 + "\n" + Kept + "1、3、4、5、6、7\n" + r0Doubled +
                   "\n文件中以下各项没有通道编号，未导入：第3项";
        const QString r0Removed = ByNumberUnfit.arg(QStringLiteral("2"), QStringLiteral("R0_C4（0项）"));
        QTest::newRow("R0 line removed, by number")
            << eight << twoAndEight << "R0_C4" << QString() << byNumber << bothButR0 << r0Removed
            << Placed + bothButR0 + "\n" + Kept + "1、3、4、5、6、7\n" + r0Removed;
        const QString r0Missing = RowOrderShort.arg(QStringLiteral("R0_C4（0项）"));
        const QString firstRowsButR0 = QStringLiteral("1←通道2（保持原值：R0）、2←通道8（保持原值：R0）");
        QTest::newRow("R0 line removed, in row order")
            << eight << twoAndEight << "R0_C4" << QString() << inRowOrder << firstRowsButR0 << r0Missing
            << Placed + firstRowsButR0 + "\n" + Kept + "3、4、5、6、7、8\n" + r0Missing;
        const QString aGrown = ByNumberUnfit.arg(QStringLiteral("2"), QStringLiteral("A_C0（3项）"));
        const QString bothButA = QStringLiteral("2←通道2（保持原值：B0/A）、8←通道8（保持原值：B0/A）");
        QTest::newRow("A entry added, by number")
            << eight << twoAndEight << "A_C0"
            << "A_C0@2, A_C0@8, A_C0@9" << byNumber << bothButA << aGrown
            << Placed + bothButA + "\n" + Kept + "1、3、4、5、6、7\n" + aGrown +
                   "\n文件中以下各项没有通道编号，未导入：第3项";
        // An empty entry keeps its cell, and the channel says which.
        QTest::newRow("A entry emptied")
            << eight << twoAndEight << "A_C0"
            << "A_C0@2, " << byNumber << "2←通道2、8←通道8（保持原值：B0/A）"
            << ""
            << Placed + "2←通道2、8←通道8（保持原值：B0/A）\n" + Kept + "1、3、4、5、6、7\n" +
                   "文件中以下通道的系数为空，这些系数保持原值：8";
    }
    void editedExports()
    {
        QFETCH(QList<quint32>, rows);
        QFETCH(QStringList, exported);
        QFETCH(QString, key);
        QFETCH(QString, to);
        QFETCH(int, way);
        QFETCH(QString, placed);
        QFETCH(QString, lists);
        QFETCH(QString, report);
        const CoefficientFile file = CoefficientFile::read(writeEdited(exported, key, to));
        const CoefficientPlacement placement(file, rows, Way(way));
        QCOMPARE(checkTies(file, placement, rows), QString());
        QCOMPARE(checkSaid(file, placement, rows), QString());
        QCOMPARE(placement.placedText(), placed);
        QCOMPARE(placement.listsText(), lists);
        QCOMPARE(placement.report(), report);
        // The question offers this way with the same line, and its list line below it.
        const CoefficientChoice choice = CoefficientPlacement::choose(file, rows);
        if (key.isEmpty()) {
            QCOMPARE(choice.question, QString());
            QCOMPARE(choice.ways.size(), 1);
            return;
        }
        const QString button =
            way == int(Way::ByNumber) ? QStringLiteral("按编号导入") : QStringLiteral("按行的顺序导入");
        const int at = choice.buttons.indexOf(button);
        QVERIFY(at >= 0);
        QCOMPARE(choice.ways.at(at).report(), report);
        QStringList lines = choice.question.split(QLatin1Char('\n'));
        const int line = lines.indexOf(button + QStringLiteral("：") +
                                       (placed.isEmpty() ? QStringLiteral("没有通道") : placed));
        QVERIFY2(line >= 0, qPrintable(choice.question));
        QCOMPARE(lines.value(line + 1).startsWith(QStringLiteral("文件中以下系数")), !lists.isEmpty());
        if (!lists.isEmpty())
            QCOMPARE(lines.value(line + 1), lists);
    }

    // The question before an edited file: why, which lists go by number to no channel, what each
    // way fills, and the refusal last, the safe one.
    void questionNamesTheLists()
    {
        const QList<quint32> rows = channels(1, 8);
        const CoefficientFile file =
            CoefficientFile::read(writeEdited({"2", "8"}, QStringLiteral("R0_C4"), QString()));
        const CoefficientChoice choice = CoefficientPlacement::choose(file, rows);
        QCOMPARE(choice.buttons, (QStringList{"按编号导入", "按行的顺序导入", "不导入"}));
        QCOMPARE(choice.ways.size(), 2);
        QCOMPARE(
            choice.question,
            QStringLiteral(
                "文件中的通道编号不能确定每项系数属于哪个通道："
                "文件在导出后被改动过（手工修改，或被其他程序改写了系数），通道编号的校验值与文件内容不符；"
                "通道编号的个数与系数的项数不同。\n"
                "请选择文件中的系数如何填入本表（选择之前本表不做任何改动）：\n"
                "按编号导入：2←通道2（保持原值：R0）、8←通道8（保持原值：R0）\n") +
                ByNumberUnfit.arg(QStringLiteral("2"), QStringLiteral("R0_C4（0项）")) +
                QStringLiteral("\n按行的顺序导入：1←通道2（保持原值：R0）、2←通道8（保持原值：R0）\n") +
                RowOrderShort.arg(QStringLiteral("R0_C4（0项）")) + QStringLiteral("\n不导入：本表保持原样"));
    }

    // Files without numbers (as earlier versions wrote them, or by hand) go in row order without a
    // question; a list shorter than others is named, and each row says what it keeps.
    void filesWithoutNumbers_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("report");
        QTest::newRow("every list as long")
            << QByteArray(
                   "[Standardizer]\nA_C0=1, 2\nB_C1=1, 2\nC_C2=1, 2\nD_C3=1, 2\nR0_C4=1, 2\nA4_C5=1, 2\n"
                   "B4_C6=1, 2\nMx_B_M=1, 2\nMx_B_B=1, 2\n")
            << Placed + "1←第1项、2←第2项\n" + Kept + "3";
        QTest::newRow("R0 short")
            << QByteArray("[Standardizer]\nA_C0=1, 2\nB_C1=1, 2\nC_C2=1, 2\nD_C3=1, 2\nR0_C4=1\nA4_C5=1, 2\n"
                          "B4_C6=1, 2\nMx_B_M=1, 2\nMx_B_B=1, 2\n")
            << Placed + "1←第1项、2←第2项（保持原值：R0）\n" + Kept + "3\n" +
                   RowOrderShort.arg(QStringLiteral("R0_C4（1项）"));
        QTest::newRow("older keys, most lines missing")
            << QByteArray("[Standardizer]\nB0=11, 12\nB1=21\n")
            << Placed +
                   "1←第1项（保持原值：B2/C、B3/D、R0、A4、B4、MX+B(M)、MX+B(B)）、"
                   "2←第2项（保持原值：B1/B、B2/C、B3/D、R0、A4、B4、MX+B(M)、MX+B(B)）\n" +
                   Kept + "3\n" +
                   RowOrderShort.arg(
                       QStringLiteral("B1（1项）、C_C2（0项）、D_C3（0项）、R0_C4（0项）、A4_C5（0项）、"
                                      "B4_C6（0项）、MX_B_M（0项）、MX_B_B（0项）"));
    }
    void filesWithoutNumbers()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, report);
        const QList<quint32> rows = channels(1, 3);
        const CoefficientFile file = CoefficientFile::read(writeText(ini));
        const CoefficientChoice choice = CoefficientPlacement::choose(file, rows);
        QCOMPARE(choice.question, QString());
        QCOMPARE(choice.ways.size(), 1);
        QCOMPARE(int(choice.ways.first().way()), int(Way::InRowOrder));
        QCOMPARE(checkTies(file, choice.ways.first(), rows), QString());
        QCOMPARE(checkSaid(file, choice.ways.first(), rows), QString());
        QCOMPARE(choice.ways.first().report(), report);
    }

    // Random exports of random channels, edited at random (numbers and entries changed, removed,
    // added, doubled; lines removed), placed both ways onto random rows: no cell takes an entry
    // the file does not tie to its channel, and every text says of each channel what it takes.
    void randomFiles()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        for (int round = 0; round < 400; ++round) {
            QList<quint32> rows;
            for (quint32 channel = 1 + random.bounded(3u) * 100; rows.size() < 1 + int(random.bounded(12));
                 channel += 1 + random.bounded(2u))
                rows << channel;
            QStringList exported;
            for (int i = 1 + int(random.bounded(6)); i > 0; --i)
                exported << QString::number(rows.at(int(random.bounded(rows.size()))) + random.bounded(2u));
            exported.removeDuplicates();
            QString key, to, done;
            const int edit = int(random.bounded(5));
            QStringList entries; // of the line edited
            if (edit == 0) {
                key = QStringLiteral("Channels");
                entries = exported;
            } else if (edit > 1) {
                key = Keys.at(int(random.bounded(Keys.size())));
                for (const QString &number : qAsConst(exported))
                    entries << entryOf(key, number);
            }
            if (!key.isEmpty() && edit == 4) {
                done = QStringLiteral("%1 removed").arg(key);
            } else if (!key.isEmpty()) {
                const int at = int(random.bounded(entries.size()));
                switch (random.bounded(4)) {
                case 0:
                    entries.removeAt(at);
                    break;
                case 1:
                    entries.insert(at, entries.at(at));
                    break;
                case 2:
                    entries.insert(at, key == QLatin1String("Channels")
                                           ? QString::number(random.bounded(400u))
                                           : entryOf(key, QStringLiteral("x")));
                    break;
                default:
                    entries[at] =
                        key == QLatin1String("Channels") ? QString::number(rows.first()) : QString();
                }
                to = entries.join(QStringLiteral(", "));
                done = QStringLiteral("%1 set to \"%2\"").arg(key, to);
            }
            const QString where = QStringLiteral("seed %1, round %2: rows %3, exported %4, %5")
                                      .arg(seed)
                                      .arg(round)
                                      .arg(rows.size())
                                      .arg(exported.join(QLatin1Char(' ')), done);
            const CoefficientFile file =
                CoefficientFile::read(writeEdited(exported, key, edit == 4 ? QString() : to));
            for (Way way : {Way::ByNumber, Way::InRowOrder}) {
                const CoefficientPlacement placement(file, rows, way);
                const QString ties = checkTies(file, placement, rows);
                QVERIFY2(ties.isEmpty(), qPrintable(where + QStringLiteral(": ") + ties));
                const QString said = checkSaid(file, placement, rows);
                QVERIFY2(said.isEmpty(), qPrintable(where + QStringLiteral(": ") + said));
            }
            // A file whose lists no longer hold one entry per number is never placed by itself.
            const CoefficientChoice choice = CoefficientPlacement::choose(file, rows);
            const bool fits =
                std::all_of(file.numbered.cbegin(), file.numbered.cend(),
                            [&file](const QStringList &l) { return l.size() == file.numbers.size(); });
            QVERIFY2(fits || !choice.question.isEmpty(), qPrintable(where));
        }
    }

    // The texts in English, as the user of the English program reads them.
    void englishTexts()
    {
        const LanguageScope english(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en"));
        QVERIFY(english.isReady());
        const QList<quint32> rows = channels(1, 3);
        const CoefficientFile file = CoefficientFile::read(
            writeEdited({"2", "3"}, QStringLiteral("R0_C4"), QStringLiteral("R0_C4@3")));
        const CoefficientChoice choice = CoefficientPlacement::choose(file, rows);
        QCOMPARE(choice.buttons, (QStringList{"By number", "In row order", "Do not import"}));
        QCOMPARE(choice.ways.first().report(),
                 QStringLiteral(
                     "These channels were filled from the file: 2 ← channel 2 (keeps R0), 3 ← channel 3 "
                     "(keeps R0)\nThese channels took no coefficients and keep their values: 1\n"
                     "These coefficients of the file have another count of entries than its 2 channel "
                     "numbers and go to no channel by number: R0_C4 (entries: 1)"));
        QCOMPARE(
            choice.ways.last().report(),
            QStringLiteral("These channels were filled from the file: 1 ← entry 1, 2 ← entry 2 (keeps R0)\n"
                           "These channels took no coefficients and keep their values: 3\n"
                           "These coefficients of the file have fewer entries than others; in row order, the "
                           "rows past their count keep them: R0_C4 (entries: 1)"));
    }
};

TOVREL_TEST_MAIN(CoefficientPlacementTest)
#include "tst_coefficientplacement.moc"
