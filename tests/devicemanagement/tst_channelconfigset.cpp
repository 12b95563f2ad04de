// The coefficient editor against a simulated VQ30 over TCP: the read at opening and its display,
// editable cells, the write of unedited cells with every digit read, the number check, the
// warning, the INI import, saving a set, and closing while the logger is talked to; the cells and,
// on the KV loggers, an untouched cell of a written row kept to the bit as the logger holds it.
#include "ChannelConfigSet.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionPW4B.h"
#include "CollectionVQ20_All_V2.h"
#include "LoggerRig.h"
#include "QTableWidgetL.h"
#include "ScpiSim.h"
#include "Struct_System.h"
#include "TestMain.h"
#include "Vocabulary.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTextCodec>

#include <cstring>

using namespace tovrel::test;

namespace {
// A number's bits, to compare numbers to the bit (-0.0 is not 0.0).
quint64 bitsOf(double value)
{
    quint64 bits;
    // The eight bytes are copied rather than cast, so -0.0 and 0.0, which compare equal as
    // doubles, give different values here because they differ in the sign bit.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The channel type handed to rig.channels for thermistor rows throughout; the KV and PW platinum
// rows pass their own literal instead.
const QString Thermistor = Vocabulary::Thermistor;

// Keeps a picture of the dialog where TOVREL_SCREENSHOT_DIR names a folder, for a person to look at.
void saveScreenshot(QWidget *widget, const char *name)
{
    const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOT_DIR");
    // When the variable is unset or empty nothing is written, so ordinary runs leave no files; the
    // name is taken relative to the named folder.
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}
// The text the dialog shows after a successful read; open(), kvEditor and emptyFieldEditor compare
// the first prompt after SetDevice with it.
const QString ReadDone = QStringLiteral("获取参数成功！");
// The refusal both for a Set with a cell that is no number and for an import with an entry that is
// no finite number; the Set form adds a line naming the channels.
const QString NotNumbers = QStringLiteral("请检查输入的参数是否合规！");
} // namespace

// Each slot builds its own Editor or rig with a fresh simulated logger, so logger values seeded in
// one slot do not reach the next.
class ChannelConfigSetTest : public QObject
{
    Q_OBJECT

    struct Editor
    {
        // Declared first because record's initializer calls rig.device(), and members are built in
        // declaration order.
        Vq30Rig rig;
        Struct_System system;
        Tool::Struct_Collection record = rig.device();
        // Declared last so it is destroyed first, before system and rig.driver, whose addresses
        // SetDevice hands to it.
        std::unique_ptr<ChannelConfigSet> dialog;

        // A logger out of the box: no correction (M 1, B 0) on any channel.
        Editor()
        {
            // Slots that seed values call setBlock after construction, so their values replace
            // these for the channels they name.
            for (int channel = 1; channel <= 26; ++channel)
                rig.peer.sim->setBlock(channel, {1.0f, 0.0f});
        }

        // Opens the editor on n thermistor channels and waits for its first read.
        QString open(int n = 2, const QString &function = QStringLiteral("R(T)"))
        {
            system.Switch_ChannelConfig = true;
            // A new dialog replaces any earlier one, and the unique_ptr deletes the old one.
            dialog = std::make_unique<ChannelConfigSet>();
            // Counting the prompts already shown lets nextShown wait for the first new one, the
            // read's result, rather than an older message.
            const int before = rig.prompt.shown.size();
            // On an unreachable logger the prompt that comes back is some text other than
            // ReadDone, which unreachableLoggerKeepsDefaults relies on.
            dialog->SetDevice(&system, &rig.driver, record, rig.channels(n, Thermistor, function));
            return nextShown(rig.prompt, before);
        }
        // Looked up by object name on each call, so it finds the table of whichever dialog open()
        // made last.
        QTableWidgetL *table() const { return dialog->findChild<QTableWidgetL *>(QStringLiteral("tableWidget")); }
        // Row 0 is the first channel given to SetDevice; columns 3 to 11 hold A, B, C, D, R0, A4,
        // B4, M and B as the import report names them, and column 13 holds Parameter2.
        QString cell(int row, int column) const { return table()->item(row, column)->text(); }
        QString click(const char *button, int timeoutMs = 30000)
        {
            // The same prompt count as in open(): the text returned is the first prompt the button
            // brings up.
            const int before = rig.prompt.shown.size();
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            return nextShown(rig.prompt, before, timeoutMs);
        }
        // Imports a coefficient file of these bytes through the import button.
        bool importFile(const QByteArray &ini)
        {
            QFile file(QStringLiteral("coefficients.ini"));
            // A file that cannot be opened or is written short returns false before the button is
            // pressed, so callers wrap this in QVERIFY.
            if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
                return false;
            // Closing flushes the bytes, so the dialog reads the whole file.
            file.close();
            // The queued path is what the rig's prompt hands back when the dialog asks for a file
            // to open.
            rig.prompt.paths << file.fileName();
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
            return true;
        }
    };

    // The coefficient cells of the first row are enabled, and open an editor when clicked, as
    // the driver's flags say.
    static void checkEditableCells(QTableWidgetL *table, const QList<bool> &flags)
    {
        // Flag j belongs to column 3 + j, so the eleven flags cover columns 3 to 13.
        for (int j = 0; j < 11; ++j) {
            QCOMPARE(bool(table->item(0, 3 + j)->flags() & Qt::ItemIsEnabled), flags.at(j));
            // Emitting the signal stands in for a mouse click; an editor must then be open exactly
            // where the driver's flag is set.
            emit table->cellClicked(0, 3 + j);
            QCOMPARE(table->isEditorOpen(), flags.at(j));
            // Closed before the next column, so isEditorOpen reflects only this column's click.
            table->CloseEditor(-1, -1);
        }
    }

    // Its data rows come from kvLoggers_data; a column of -1 stops after the greyed-cell checks,
    // since those rows seed no twelve-digit value.
    template<class Driver>
    void kvEditor(const QString &model)
    {
        QFETCH(QString, type);
        QFETCH(QString, function);
        QFETCH(int, column);
        QFETCH(int, address);
        QFETCH(int, greyed);
        QFETCH(QString, shown);
        // Twelve significant digits, more than the six decimals of the display: the cell shows
        // 1.234568E-03, so a write taken from the cell text would lose digits.
        const double twelveDigits = 1.234567890123e-3;
        KvRig<Driver> rig(model);
        if (column >= 0)
            rig.peer.sim->setDouble(quint16(address), twelveDigits);
        Struct_System system;
        ChannelConfigSet dialog;
        const int before = rig.prompt.shown.size();
        dialog.SetDevice(&system, &rig.driver, rig.device(), rig.channels(2, type, function));
        QCOMPARE(nextShown(rig.prompt, before), ReadDone);
        auto *table = dialog.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));

        // The driver's flags for this function, eleven of them, one per column from 3 to 13.
        const QList<bool> flags = rig.driver.GetEditableColumns(function);
        QCOMPARE(flags.size(), 11);
        checkEditableCells(table, flags);
        // greyed is a column number, so greyed - 3 is its flag index; the greyed cell must still
        // show what was read.
        QVERIFY(!flags.at(greyed - 3));
        QCOMPARE(table->item(0, greyed)->text(), shown);
        if (column < 0)
            return;
        QVERIFY(flags.at(column - 3));
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("1.234568E-03"));

        // Another cell of the row retyped as it shows, so that the row is written; the logger holds
        // another value of many digits by then: the untouched cell goes back as the logger holds
        // it, to the bit, neither as read at opening nor as shown.
        const double meanwhile = 2.3456789012345678e-3;
        // Changed after the read: the written row must carry this value, which matches neither the
        // cell text nor the twelve-digit value read at opening.
        rig.peer.sim->setDouble(quint16(address), meanwhile);
        int other = 3;
        // Starts at column 3 and takes the first editable column other than the seeded one, so the
        // row gets written without touching the seeded cell.
        while (other == column || !flags.at(other - 3))
            ++other;
        emit table->cellClicked(0, other);
        auto *line = qobject_cast<QLineEdit *>(table->cellWidget(0, other));
        QVERIFY(line);
        // The same text the cell shows, so the only change is that the cell counts as edited,
        // which is enough for the row to be written.
        line->setText(table->item(0, other)->text());
        line->setModified(true); // as typing leaves it
        table->CloseEditor(-1, -1);
        // The queued yes answers the question the dialog asks before it writes.
        rig.prompt.answers << true;
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")), 30000);
        // Seventeen significant digits print any double uniquely, so equal strings mean the
        // register holds exactly meanwhile.
        QCOMPARE(QString::number(rig.peer.sim->doubleAt(quint16(address)), 'g', 17),
                 QString::number(meanwhile, 'g', 17));
    }

    template<class Driver> void emptyFieldEditor(const QString &model)
    {
        // One simulated multi-channel logger of the given model, opened with the driver's first
        // listed rate.
        LoggerRig<Driver> rig(ModbusSim::createMultiChannel(model), model, QStringLiteral("PWR4-T01"),
                              Driver().GetRateList().first());
        // The pacing stays in force until this function returns.
        ScopedPacing pacing{withoutLoggerPauses};
        Struct_System system;
        system.Switch_ChannelConfig = true;
        ChannelConfigSet dialog;
        int before = rig.prompt.shown.size();
        dialog.SetDevice(&system, &rig.driver, rig.device(), rig.channels(1, QStringLiteral("铂电阻")));
        QCOMPARE(nextShown(rig.prompt, before), ReadDone);
        // Column 6 is D, the field these drivers leave empty; after the read it shows "0".
        QCOMPARE(dialog.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"))->item(0, 6)->text(),
                 QStringLiteral("0"));

        // A Set right after the read must succeed even though the driver left D empty.
        rig.prompt.answers << true;
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")), 30000);

        // The name for the saved set, queued for the prompt that asks for it.
        rig.prompt.texts << QStringLiteral("pw");
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->click();
        QList<Tool::Struct_ChannelData> sets;
        Tool::getChannelData(sets, model);
        QCOMPARE(sets.size(), 1);
        // The single stored channel keeps D as its cell read, "0".
        QCOMPARE(sets.first().D, QStringList{"0"});
    }

private slots:
    void readFillsTheTable()
    {
        Editor editor;
        // The two calls on channel 1 fill two blocks told apart by their length: four values for
        // A, B, C and D, two for M and B, read back elsewhere as block(channel, 8) and
        // block(channel, 4).
        editor.rig.peer.sim->setBlock(1, {0.0f, 1.0f, 0.5f, -2.5e-7f});
        editor.rig.peer.sim->setBlock(1, {1.0f, 0.25f});
        QCOMPARE(editor.open(), ReadDone);
        // Zero shows as "0"; other coefficients show in E form with six decimals, so -2.5e-7f
        // gives "-2.500000E-07".
        QCOMPARE(editor.cell(0, 3), QStringLiteral("0"));
        QCOMPARE(editor.cell(0, 4), QStringLiteral("1.000000E+00"));
        QCOMPARE(editor.cell(0, 5), QStringLiteral("5.000000E-01"));
        QCOMPARE(editor.cell(0, 6), QStringLiteral("-2.500000E-07"));
        // M and B show with two decimals: 1.0 gives "1.00" and 0.25 gives "0.25".
        QCOMPARE(editor.cell(0, 10), QStringLiteral("1.00"));
        QCOMPARE(editor.cell(0, 11), QStringLiteral("0.25"));
    }

    void unreachableLoggerKeepsDefaults()
    {
        Editor editor;
        // With no listener the read fails, so open() returns a failure message instead of
        // ReadDone.
        editor.rig.peer.endpoint.reset(); // nothing listens on the port any more
        const QString shown = editor.open(1);
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown != ReadDone);
        // The cells keep the table's defaults: A "0" and M "1", without the two decimals a
        // successful read gives ("1.00").
        QCOMPARE(editor.cell(0, 3), QStringLiteral("0"));
        QCOMPARE(editor.cell(0, 10), QStringLiteral("1"));
    }

    void editableCellsFollowTheDriver()
    {
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        const QList<bool> flags = editor.rig.driver.GetEditableColumns(QStringLiteral("R(T)"));
        checkEditableCells(editor.table(), flags);
        // Flag index 6 is column 9, B4.
        QVERIFY(!flags.at(6)); // B4 is greyed for R(T): still the read value
        // The greyed B4 cell still shows the "0" read from the logger.
        QCOMPARE(editor.cell(0, 9), QStringLiteral("0"));
    }

    // A row the user did not touch is not written: the logger keeps what it holds, every bit. A
    // row with one cell retyped is written, its other cells with every digit they were read with,
    // also where the logger has lost them since.
    void setWithoutEditsKeepsEveryDigit_data()
    {
        QTest::addColumn<bool>("retyped");
        QTest::newRow("untouched rows") << false;
        QTest::newRow("one cell of each row retyped") << true;
    }
    void setWithoutEditsKeepsEveryDigit()
    {
        QFETCH(bool, retyped);
        Editor editor;
        // Values with more digits than the six-decimal display keeps, so a write from the cell
        // text would change them; C is 0.0 so that retyping "0" matches its shown text.
        const QList<float> thermistor{1.234567890123e-3f, 2.345678901e-4f, 0.0f, 9.87654321e-8f};
        const QList<float> gainOffset{1.00012345f, -0.123456789f};
        for (int channel = 1; channel <= 2; ++channel) {
            editor.rig.peer.sim->setBlock(channel, thermistor);
            editor.rig.peer.sim->setBlock(channel, gainOffset);
        }
        QCOMPARE(editor.open(), ReadDone);
        QCOMPARE(editor.cell(0, 3), QStringLiteral("1.234568E-03"));
        // Counted after the read, so the comparison at the end sees only what Set sends.
        const int requests = editor.rig.requestCount();
        if (retyped) {
            // Zeroed after the read: in the retyped case the written rows must carry the values
            // read at opening, not what the logger holds now, to match thermistor at the end.
            editor.rig.peer.sim->setBlock(1, {0.0f, 0.0f, 0.0f, 0.0f});
            editor.rig.peer.sim->setBlock(2, {0.0f, 0.0f, 0.0f, 0.0f});
            for (int row = 0; row < 2; ++row) {
                // Column 5 is C, which shows "0"; typing "0" marks the cell edited without
                // changing its value.
                emit editor.table()->cellClicked(row, 5); // C, read as 0
                auto *line = qobject_cast<QLineEdit *>(editor.table()->cellWidget(row, 5));
                QVERIFY(line);
                line->setText(QStringLiteral("0"));
                line->setModified(true); // as typing leaves it
                editor.table()->CloseEditor(-1, -1);
            }
        }
        editor.rig.prompt.answers << true;
        editor.click("pushButton_Set");
        QTRY_VERIFY_WITH_TIMEOUT(editor.rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")),
                                 30000);
        for (int channel = 1; channel <= 2; ++channel) {
            // Compared as floats, so every digit seeded must come back unchanged, also in the
            // retyped case where the logger held zeros before the write.
            QCOMPARE(editor.rig.peer.sim->block(channel, 8), thermistor);
            QCOMPARE(editor.rig.peer.sim->block(channel, 4), gainOffset);
        }
        if (!retyped)
            QCOMPARE(editor.rig.requestCount(), requests + 0);
    }

    // After an INI import that fills one row and leaves the others empty, "设置参数" leaves every
    // row the user did not change as the logger holds it, to the bit: gains and offsets with more
    // digits than a float keeps, and −0.0.
    void untouchedRowsKeepEveryBit()
    {
        const QString model = QStringLiteral("VQ20-NTC-V2");
        auto state = ScpiSim::newState(model);
        // Per channel: gain, offset, then the first two NTC coefficients; gains and offsets have
        // more digits than a float keeps and -0.0 appears several times, so any write through text
        // or a float would change their bits.
        const QList<QVector<double>> held{{12345.678901, 99999.999999, 1.234567890123e-3, -0.0},
                                          {-0.0, -0.0, 2.5e-4, 9.87654321012e-8}};
        {
            // The simulator's channel state is read and written under its mutex, here and in every
            // block below.
            QMutexLocker lock(&state->mutex);
            for (int i = 0; i < held.size(); ++i) {
                state->channels[i].gain = held.at(i).at(0);
                state->channels[i].offset = held.at(i).at(1);
                state->channels[i].ntcCoefficients = {held.at(i).at(2), held.at(i).at(3), 3.5e-7, -1.25e-9};
            }
        }
        LoggerRig<CollectionVQ20_NTC_V2, ScpiSimProtocol> rig(
            ScpiSim::create(model, state), model, state->identity, QString::fromUtf8(Vocabulary::Slow));
        // Bits taken after the rig is built, so the final comparison sees only what Set changes.
        QList<QVector<quint64>> before;
        {
            QMutexLocker lock(&state->mutex);
            for (int i = 0; i < held.size(); ++i) {
                QVector<quint64> row{bitsOf(state->channels[i].gain), bitsOf(state->channels[i].offset)};
                for (double c : state->channels[i].ntcCoefficients)
                    row << bitsOf(c);
                before << row;
            }
        }
        Struct_System system;
        ChannelConfigSet dialog;
        int shown = rig.prompt.shown.size();
        // Three rows though only two channels are seeded: the import fills only row 3.
        dialog.SetDevice(&system, &rig.driver, rig.device(),
                         rig.channels(3, Thermistor, QStringLiteral("R(T)")));
        QCOMPARE(nextShown(rig.prompt, shown), ReadDone);
        QFile file(QStringLiteral("third.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two empty entries then one value, so channels 1 and 2 keep their cells and channel 3
        // takes 1.5E-03 as A.
        file.write("[Standardizer]\nA_C0=, , 1.5E-03\n");
        file.close();
        rig.prompt.paths << file.fileName();
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        // The report names channel 3 with the coefficients it kept, channels 1 and 2 as empty in
        // the file, and every key but A_C0 as holding no entries.
        QCOMPARE(rig.prompt.lastText(),
                 QStringLiteral(
                     "以下通道填入了文件中的系数：3←第3项（保持原值：B1/B、B2/C、B3/D、R0、A4、B4、"
                     "MX+B(M)、MX+B(B)）\n文件中以下通道的系数为空，这些系数保持原值：1、2\n"
                     "文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数："
                     "B_C1（0项）、C_C2（0项）、D_C3（0项）、R0_C4（0项）、A4_C5（0项）、B4_C6（0项）、"
                     "MX_B_M（0项）、MX_B_B（0项）"));
        rig.prompt.answers << true;
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")), 30000);
        QMutexLocker lock(&state->mutex);
        for (int i = 0; i < held.size(); ++i) {
            // Rows 1 and 2 must match their snapshot bit for bit, -0.0 included; only channel 3's
            // A changes.
            QVector<quint64> row{bitsOf(state->channels[i].gain), bitsOf(state->channels[i].offset)};
            for (double c : state->channels[i].ntcCoefficients)
                row << bitsOf(c);
            QCOMPARE(row, before.at(i));
        }
        QCOMPARE(state->channels[2].ntcCoefficients.first(), 1.5e-3);
    }

    // The user types channel 1's A: its gain, offset and other coefficients go back as the logger
    // holds them, not from their six-digit display (12345.678901, 99999.999999, -0.0 stay).
    void changedRowKeepsUntouchedCells()
    {
        const QString model = QStringLiteral("VQ20-NTC-V2");
        auto state = ScpiSim::newState(model);
        {
            QMutexLocker lock(&state->mutex);
            state->channels[0].gain = 12345.678901;
            state->channels[0].offset = 99999.999999;
            state->channels[0].ntcCoefficients = {1.234567890123e-3, -0.0, 3.5e-7, -1.25e-9};
            state->channels[1].gain = 0.999877;
            state->channels[1].offset = -0.0;
        }
        LoggerRig<CollectionVQ20_NTC_V2, ScpiSimProtocol> rig(
            ScpiSim::create(model, state), model, state->identity, QString::fromUtf8(Vocabulary::Slow));
        // A snapshot of channels 1 and 2: gain, offset and every NTC coefficient except the first,
        // A, which the edit below changes.
        const auto held = [&] {
            QMutexLocker lock(&state->mutex);
            QList<QVector<quint64>> rows;
            for (int i = 0; i < 2; ++i) {
                QVector<quint64> row{bitsOf(state->channels[i].gain), bitsOf(state->channels[i].offset)};
                for (double c : state->channels[i].ntcCoefficients.mid(1))
                    row << bitsOf(c);
                rows << row;
            }
            return rows;
        };
        const QList<QVector<quint64>> before = held();
        Struct_System system;
        system.Switch_ChannelConfig = true;
        ChannelConfigSet dialog;
        int shown = rig.prompt.shown.size();
        dialog.SetDevice(&system, &rig.driver, rig.device(), rig.channels(2, Thermistor, QStringLiteral("R(T)")));
        QCOMPARE(nextShown(rig.prompt, shown), ReadDone);
        auto *table = dialog.findChild<QTableWidgetL *>(QStringLiteral("tableWidget"));
        // Setting the item text directly, without the cell editor, is enough for the dialog to
        // write both rows.
        table->item(0, 3)->setText(QStringLiteral("2.5E-3"));
        table->item(1, 3)->setText(QStringLiteral("2.5E-3"));
        rig.prompt.answers << true;
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")), 30000);
        const QList<QVector<quint64>> after = held();
        for (int i = 0; i < 2; ++i) {
            // Field k counts gain, offset, then the coefficients after A, so the message names the
            // field that moved.
            for (int k = 0; k < before.at(i).size(); ++k)
                QVERIFY2(after.at(i).at(k) == before.at(i).at(k),
                         qPrintable(QStringLiteral("channel %1, field %2").arg(i + 1).arg(k)));
        }
        QMutexLocker lock(&state->mutex);
        // Only A of channel 1 takes the typed value, read back as the exact double 2.5e-3.
        QCOMPARE(state->channels[0].ntcCoefficients.first(), 2.5e-3);
    }

    void editedCellIsWrittenAsTyped()
    {
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        emit editor.table()->cellClicked(0, 3);
        // The first QLineEdit under the table, the editor the click just opened.
        QLineEdit *line = editor.table()->findChild<QLineEdit *>();
        QVERIFY(line);
        // Unlike the other slots, setModified is not called here; setting the text is enough for
        // the value to be sent.
        line->setText(QStringLiteral("2.5E-3"));
        editor.rig.prompt.answers << true;
        editor.click("pushButton_Set");
        QTRY_VERIFY_WITH_TIMEOUT(editor.rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")),
                                 30000);
        // Column 3 is A, the first of the four values in block(1, 8).
        QCOMPARE(editor.rig.peer.sim->block(1, 8).first(), 2.5e-3f);
    }

    void numberCheckAndWarning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("shown");
        // The refusal names the channel of the row.
        const QString named = NotNumbers + QStringLiteral("\n以下通道的参数不合规：1");
        QTest::newRow("1e is no number") << "1e" << true << named;
        QTest::newRow("sign alone") << "-" << true << named;
        QTest::newRow("nan") << "nan" << true << named;
        QTest::newRow("inf") << "inf" << true << named;
        QTest::newRow("-inf") << "-inf" << true << named;
        // 1e39 is finite as a double but beyond the largest single-precision value, about 3.4e38,
        // so it is refused like the others.
        QTest::newRow("1e39, past single precision") << "1e39" << true << named;
        // A valid value answered No: the warning is the last prompt and nothing is sent.
        QTest::newRow("No to the warning") << "1.5" << false
                                           << "修改参数后会影响通道精度，是否确定需要修改通道参数？";
    }
    void numberCheckAndWarning()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        QFETCH(QString, shown);
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        // Column 4 is B; the text goes straight into the item without the editor.
        editor.table()->item(0, 4)->setText(text);
        // Queued for the warning, should the dialog ask it.
        editor.rig.prompt.answers << yes;
        const int requests = editor.rig.requestCount();
        editor.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QCOMPARE(editor.rig.prompt.shown.last().text, shown);
        // A short wait gives any write time to reach the simulator before the request count is
        // compared.
        QTest::qWait(100);
        QCOMPARE(editor.rig.requestCount(), requests);
        // The channel list the dialog hands back keeps B empty: neither the refusal nor No copies
        // the cell into it.
        QCOMPARE(editor.dialog->GetChannels().first().B, QString());
    }

    // Files without channel numbers (as the earlier versions and other programs write them) fill
    // row by row, and the import names the channels that took which entry, the coefficients each
    // keeps, the lists too short to reach a row, and the channels that kept their values.
    void importIni_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("row0");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QString>("said");
        // Columns 3 to 11 of rows 0 and 1 after the import; the read left "0" and "1.00".
        const QStringList untouched{"0", "0", "0", "0", "0", "0", "0", "1.00", "0.00"};
        const QString placed = QStringLiteral("以下通道填入了文件中的系数：");
        const QString second = QStringLiteral("\n以下通道没有填入系数，保持原值：2");
        // keeps wraps the coefficients a filled channel kept; shortLists wraps the keys with fewer
        // entries than rows, each with its entry count.
        const auto keeps = [](const QString &kept) { return QStringLiteral("（保持原值：%1）").arg(kept); };
        const auto shortLists = [](const QString &lists) {
            return QStringLiteral("\n文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入"
                                  "这些系数：") +
                   lists;
        };
        const QString allButA = QStringLiteral("B1/B、B2/C、B3/D、R0、A4、B4、MX+B(M)、MX+B(B)");
        const QString missingButA = QStringLiteral("B_C1（0项）、C_C2（0项）、D_C3（0项）、R0_C4（0项）、A4_"
                                                   "C5（0项）、B4_C6（0项）、MX_B_M（0项）、MX_B_B（0项）");
        // All nine keys with two entries each, so both rows fill completely and the report needs
        // no kept or short lists.
        QTest::newRow("calibration export")
            << "[Standardizer]\nName=cal 1\nA_C0=1.1E-03, 1.2E-03\nB_C1=2.1E-04, 2.2E-04\n"
               "C_C2=3, 4\nD_C3=5, 6\nR0_C4=100, 101\nA4_C5=7, 8\nB4_C6=9, 10\n"
               "Mx_B_M=1.001, 1.002\nMx_B_B=0.1, 0.2\n"
            << QStringList{"1.1E-03", "2.1E-04", "3", "5", "100", "7", "9", "1.001", "0.1"}
            << QStringList{"1.2E-03", "2.2E-04", "4", "6", "101", "8", "10", "1.002", "0.2"}
            << placed + QStringLiteral("1←第1项、2←第2项");
        // B0 stands in for A_C0 and B1 for B_C1; B1 holds one entry, so row 1 takes 21 while row 2
        // keeps its B.
        QTest::newRow("B0 when A_C0 is missing")
            << "[Standardizer]\nB0=11, 12\nB1=21\n"
            << QStringList{"11", "21", "0", "0", "0", "0", "0", "1.00", "0.00"}
            << QStringList{"12", "0", "0", "0", "0", "0", "0", "1.00", "0.00"}
            << placed + QStringLiteral("1←第1项") +
                   keeps(QStringLiteral("B2/C、B3/D、R0、A4、B4、MX+B(M)、MX+B(B)")) +
                   QStringLiteral("、2←第2项") + keeps(allButA) +
                   shortLists(
                       QStringLiteral("B1（1项）、C_C2（0项）、D_C3（0项）、R0_C4（0项）、A4_C5（0项）、"
                                      "B4_C6（0项）、MX_B_M（0项）、MX_B_B（0项）"));
        // An empty A_C0 counts as missing, so B0 supplies A.
        QTest::newRow("empty A_C0 falls back")
            << "[Standardizer]\nA_C0=\nB0=13\n"
            << QStringList{"13", "0", "0", "0", "0", "0", "0", "1.00", "0.00"} << untouched
            << placed + QStringLiteral("1←第1项") + keeps(allButA) + second + shortLists(missingButA);
        // Key case is ignored: MX_B_M matches M and r0_c4 matches R0.
        QTest::newRow("keys in capitals")
            << "[Standardizer]\nMX_B_M=2\nr0_c4=50\n"
            << QStringList{"0", "0", "0", "0", "50", "0", "0", "2", "0.00"} << untouched
            << placed + QStringLiteral("1←第1项") +
                   keeps(QStringLiteral("B0/A、B1/B、B2/C、B3/D、A4、B4、MX+B(B)")) + second +
                   shortLists(
                       QStringLiteral("A_C0（0项）、B_C1（0项）、C_C2（0项）、D_C3（0项）、A4_C5（0项）、"
                                      "B4_C6（0项）、MX_B_B（0项）"));
        // Where two keys differ only in case, the exact spelling A_C0 wins, so A is 2, not 1.
        QTest::newRow("exact case wins")
            << "[Standardizer]\na_c0=1\nA_C0=2\n"
            << QStringList{"2", "0", "0", "0", "0", "0", "0", "1.00", "0.00"} << untouched
            << placed + QStringLiteral("1←第1项") + keeps(allButA) + second + shortLists(missingButA);
        // Written through QSettings in importIni; Mx_B_B holds one entry, so row 2 keeps "0.00",
        // and the report lists that key under its spelling in the file with one entry.
        QTest::newRow("written by QSettings")
            << "" << QStringList{"1.5E-03", "0", "0", "0", "0", "0", "0", "1.01", "-0.2"}
            << QStringList{"2.5E-03", "0", "0", "0", "0", "0", "0", "1.02", "0.00"}
            << placed + QStringLiteral("1←第1项") + keeps(QStringLiteral("B1/B、B2/C、B3/D、R0、A4、B4")) +
                   QStringLiteral("、2←第2项") +
                   keeps(QStringLiteral("B1/B、B2/C、B3/D、R0、A4、B4、MX+B(B)")) +
                   shortLists(
                       QStringLiteral("B_C1（0项）、C_C2（0项）、D_C3（0项）、R0_C4（0项）、A4_C5（0项）、"
                                      "B4_C6（0项）、Mx_B_B（1项）"));
        // The third entry has no row, and the report says so on a line of its own.
        QTest::newRow("three entries for two rows")
            << "[Standardizer]\nA_C0=1, 2, 3\n"
            << QStringList{"1", "0", "0", "0", "0", "0", "0", "1.00", "0.00"}
            << QStringList{"2", "0", "0", "0", "0", "0", "0", "1.00", "0.00"}
            << placed + QStringLiteral("1←第1项") + keeps(allButA) + QStringLiteral("、2←第2项") +
                   keeps(allButA) + shortLists(missingButA) +
                   QStringLiteral("\n文件中以下各项超出本表的行数，未导入：第3项");
        // Only the Standardizer group is read, so a key in another group fills nothing and both
        // channels are named as unchanged.
        QTest::newRow("other group ignored")
            << "[Other]\nA_C0=5\n"
            << untouched << untouched
            << QStringLiteral("文件中的系数没有填入本表的任何通道。\n以下通道没有填入系数，保持原值：1、2");
    }
    void importIni()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, row0);
        QFETCH(QStringList, row1);
        QFETCH(QString, said);
        Editor editor;
        QCOMPARE(editor.open(2, QStringLiteral("R(T)")), ReadDone);
        // An empty ini string selects the QSettings path.
        if (ini.isEmpty()) {
            // As the calibration export writes a file: UTF-8, one list per key.
            QSettings written(QStringLiteral("coefficients.ini"), QSettings::IniFormat);
            written.setIniCodec(QTextCodec::codecForName("UTF-8"));
            written.setValue(QStringLiteral("/Standardizer/Name"), QStringLiteral("校准 1"));
            // A list value is written as comma-separated entries under one key.
            written.setValue(QStringLiteral("/Standardizer/A_C0"), QStringList{"1.5E-03", "2.5E-03"});
            written.setValue(QStringLiteral("/Standardizer/Mx_B_M"), QStringList{"1.01", "1.02"});
            written.setValue(QStringLiteral("/Standardizer/Mx_B_B"), QStringList{"-0.2"});
        } else {
            QFile file(QStringLiteral("coefficients.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile closes at the end of the block, so the bytes are on disk before the
            // import.
            file.write(ini.toUtf8());
        }
        const int before = editor.rig.prompt.shown.size();
        // The path the file prompt hands back when the dialog asks.
        editor.rig.prompt.paths << QStringLiteral("coefficients.ini");
        editor.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->click();
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(editor.cell(0, 3 + k), row0.at(k));
            QCOMPARE(editor.cell(1, 3 + k), row1.at(k));
        }
        // The file dialog and the report, nothing asked.
        QCOMPARE(editor.rig.prompt.shown.size(), before + 2);
        QCOMPARE(editor.rig.prompt.shown.last().kind, QStringLiteral("information"));
        QCOMPARE(editor.rig.prompt.lastText(), said);
    }

    // A coefficient INI file with a value that is no finite number fills no cell.
    void iniWithoutFiniteNumbersIsRefused_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::newRow("nan") << "[Standardizer]\nA_C0=1.5E-03, nan\n";
        QTest::newRow("inf in R0") << "[Standardizer]\nA_C0=1.5E-03\nR0_C4=100, inf\n";
        QTest::newRow("-inf in MX_B_B") << "[Standardizer]\nMX_B_B=-inf\n";
        QTest::newRow("a word") << "[Standardizer]\nB0=abc\n";
        QTest::newRow("a word beside an empty entry") << "[Standardizer]\nA_C0=, abc\n";
        // A quoted blank counts as an entry that is no number, not as an empty entry.
        QTest::newRow("blanks, quoted") << "[Standardizer]\nA_C0=1.5E-03, \" \"\n";
    }
    void iniWithoutFiniteNumbersIsRefused()
    {
        QFETCH(QString, ini);
        Editor editor;
        QCOMPARE(editor.open(2), ReadDone);
        QVERIFY(editor.importFile(ini.toUtf8()));
        // The refusal is the last prompt, and even the valid entries of the file fill no cell.
        QCOMPARE(editor.rig.prompt.lastText(), NotNumbers);
        for (int row = 0; row < 2; ++row) {
            // Columns 3 to 9 keep "0" and column 11 keeps "0.00": the import fills all or nothing.
            for (int column = 3; column <= 9; ++column)
                QCOMPARE(editor.cell(row, column), QStringLiteral("0"));
            QCOMPARE(editor.cell(row, 11), QStringLiteral("0.00"));
        }
    }

    // An empty entry is a channel the file holds no such coefficient for (the calibration export
    // writes one for a channel it could not fit): the cell keeps what it held, the other entries
    // fill theirs, and the channels are named beside those that took values.
    void emptyEntriesKeepTheirCells_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("row0"); // columns 3, 7 and 10
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("lists"); // the lists too short to reach a row
        const QString notAR0M = QStringLiteral(
            "B_C1（0项）、C_C2（0项）、D_C3（0项）、A4_C5（0项）、B4_C6（0项）、MX_B_B（0项）");
        const QString notAR0 = QStringLiteral("B_C1（0项）、C_C2（0项）、D_C3（0项）、A4_C5（0项）、B4_"
                                              "C6（0项）、MX_B_M（0项）、MX_B_B（0项）");
        // Trailing commas leave channel 2 without A, R0 and M, so its cells keep "0", "0" and
        // "1.00".
        QTest::newRow("second channel empty")
            << "[Standardizer]\nA_C0=1.5E-03, \nR0_C4=100, \nMx_B_M=1, \n"
            << QStringList{"1.5E-03", "100", "1"} << QStringList{"0", "0", "1.00"}
            << "1←第1项（保持原值：B1/B、B2/C、B3/D、A4、B4、MX+B(B)）"
            << "2" << notAR0M;
        QTest::newRow("first channel empty")
            << "[Standardizer]\nA_C0=, 2.5E-03\nR0_C4=, 101\n"
            << QStringList{"0", "0", "1.00"} << QStringList{"2.5E-03", "101", "1.00"}
            << "2←第2项（保持原值：B1/B、B2/C、B3/D、A4、B4、MX+B(M)、MX+B(B)）"
            << "1" << notAR0;
        // Each channel takes one of the two values and keeps the other cell as read.
        QTest::newRow("one entry of each")
            << "[Standardizer]\nA_C0=1.5E-03, \nR0_C4=, 101\n"
            << QStringList{"1.5E-03", "0", "1.00"} << QStringList{"0", "101", "1.00"}
            << "1←第1项（保持原值：B1/B、B2/C、B3/D、R0、A4、B4、MX+B(M)、MX+B(B)）、"
               "2←第2项（保持原值：B0/A、B1/B、B2/C、B3/D、A4、B4、MX+B(M)、MX+B(B)）"
            << "1、2" << notAR0;
    }
    void emptyEntriesKeepTheirCells()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, row0);
        QFETCH(QStringList, row1);
        QFETCH(QString, placed);
        QFETCH(QString, named);
        QFETCH(QString, lists);
        Editor editor;
        QCOMPARE(editor.open(2, QStringLiteral("R(T)")), ReadDone);
        QVERIFY(editor.importFile(ini.toUtf8()));
        QCOMPARE(
            editor.rig.prompt.lastText(),
            QStringLiteral("以下通道填入了文件中的系数：") + placed +
                QStringLiteral("\n文件中以下通道的系数为空，这些系数保持原值：") + named +
                QStringLiteral(
                    "\n文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：") +
                lists);
        // The columns of A, R0 and M.
        const int columns[] = {3, 7, 10};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(editor.cell(0, columns[k]), row0.at(k));
            QCOMPARE(editor.cell(1, columns[k]), row1.at(k));
        }
    }

    // A field the driver leaves empty (the PW4B's D) is judged and sent as its cell reads, so the
    // editor writes and stores a transmitter's coefficients right after reading them.
    void fieldLeftEmptyByTheDriver_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("PW4B") << "PW4B";
        QTest::newRow("PW1B") << "PW1B";
    }
    void fieldLeftEmptyByTheDriver()
    {
        QFETCH(QString, model);
        if (model == QLatin1String("PW4B"))
            emptyFieldEditor<CollectionPW4B>(model);
        else
            emptyFieldEditor<CollectionPW1B>(model);
    }

    // A cell the user wrote into goes as it reads, also when it reads as the rounding the read
    // showed there: typed into through the keyboard, or filled by the INI import.
    void changeToTheShownTextIsSent_data()
    {
        QTest::addColumn<bool>("typed"); // else imported
        QTest::newRow("typed") << true;
        QTest::newRow("INI import") << false;
    }
    void changeToTheShownTextIsSent()
    {
        QFETCH(bool, typed);
        Editor editor;
        // Read as 1.23456449e-3, which the display rounds at six decimals to 1.234564E-03; that
        // text converts to a different float, so what reaches the logger shows whether the text or
        // the read value was sent.
        const float read = 1.23456449e-3f;
        const QString shown = QStringLiteral("1.234564E-03");
        editor.rig.peer.sim->setBlock(1, {read, 0.0f, 0.0f, 0.0f});
        QCOMPARE(editor.open(1), ReadDone);
        QCOMPARE(editor.cell(0, 3), shown);
        if (typed) {
            // Real mouse and key events need the dialog shown and active.
            editor.dialog->show();
            editor.dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(editor.dialog.get()));
            QTableWidgetL *table = editor.table();
            const QRect cell = table->visualRect(table->model()->index(0, 3));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(table->isEditorOpen());
            // With no widget named, the keys go to the focused widget, the cell editor the click
            // opened.
            QTest::keyClicks(nullptr, shown);
            saveScreenshot(editor.dialog.get(), "coefficient-editor-typed.png");
        } else {
            QVERIFY(editor.importFile("[Standardizer]\nA_C0=" + shown.toUtf8() + "\n"));
        }
        editor.rig.prompt.answers << true;
        editor.click("pushButton_Set");
        QTRY_VERIFY_WITH_TIMEOUT(
            editor.rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设置成功！")), 30000);
        // The cell still shows the text after the write.
        QCOMPARE(editor.cell(0, 3), shown);
        QCOMPARE(editor.rig.peer.sim->block(1, 8).first(), shown.toFloat());
        // Different from read, so the value written came from the cell text.
        QVERIFY(editor.rig.peer.sim->block(1, 8).first() != read);
    }

    // Typing into a cell right after clicking it replaces the shown text.
    void typingReplacesTheCell()
    {
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        editor.dialog->show();
        editor.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.dialog.get()));
        QTableWidgetL *table = editor.table();
        const QRect cell = table->visualRect(table->model()->index(0, 10));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // Typed into the M cell showing "1.00"; the result is "25", not the old text with 25
        // appended.
        QTest::keyClicks(nullptr, QStringLiteral("25"));
        saveScreenshot(editor.dialog.get(), "coefficient-editor-25.png");
        table->CloseEditor(-1, -1);
        QCOMPARE(editor.cell(0, 10), QStringLiteral("25"));
    }

    void saveVq30Parameter2_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("stored");
        // "2" and "2.0" count as the same Parameter2, and the set is stored with each text as
        // typed.
        QTest::newRow("2 and 2.0") << "2.0" << true;
        QTest::newRow("2 and 3") << "3" << false;
    }
    void saveVq30Parameter2()
    {
        QFETCH(QString, second);
        QFETCH(bool, stored);
        Editor editor;
        QCOMPARE(editor.open(2), ReadDone);
        // Column 13 is each row's Parameter2.
        editor.table()->item(0, 13)->setText(QStringLiteral("2"));
        editor.table()->item(1, 13)->setText(second);
        // The name for the set, queued for the prompt that asks for it.
        editor.rig.prompt.texts << QStringLiteral("lab");
        editor.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->click();
        QList<Tool::Struct_ChannelData> sets;
        Tool::getChannelData(sets, QStringLiteral("VQ30"));
        // A refused save stores nothing.
        QCOMPARE(sets.size(), stored ? 1 : 0);
        if (stored) {
            // The stored name ends with the typed name after a space; what comes before it is not
            // checked.
            QVERIFY(sets.first().Name.endsWith(QStringLiteral(" lab")));
            QCOMPARE(sets.first().Parameter2, (QStringList{"2", second}));
            QCOMPARE(sets.first().Number, (QStringList{"1", "2"}));
        } else {
            QVERIFY(editor.rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("Parameter2参数需要相同！")));
        }
    }

    void saveRefusedByTheStoreIsSaid()
    {
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        // Dropping the table on the default connection makes the save fail at the store, and the
        // dialog reports that as its last prompt.
        QSqlDatabase::database().exec(QStringLiteral("drop table ChannelData"));
        editor.rig.prompt.texts << QStringLiteral("lab");
        editor.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->click();
        QCOMPARE(editor.rig.prompt.shown.last().text, QStringLiteral("数据保存失败！"));
    }

    void cancelledSaveStoresNothing()
    {
        Editor editor;
        QCOMPARE(editor.open(1), ReadDone);
        // No name is queued, so the name prompt returns none and the save ends without storing.
        editor.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->click();
        QList<Tool::Struct_ChannelData> sets;
        Tool::getChannelData(sets, QStringLiteral("VQ30"));
        QCOMPARE(sets.size(), 0);
    }

    // Greyed cells per function on the KV loggers, and a coefficient with twelve digits read and
    // written back unchanged by a Set without edits.
    void kvLoggers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("column");  // of the coefficient seeded with twelve digits; -1: none
        QTest::addColumn<int>("address"); // where channel 1 keeps it
        QTest::addColumn<int>("greyed");  // a greyed column whose read value shows
        QTest::addColumn<QString>("shown");
        namespace Registers = ModbusSim::MultiChannel;
        const QString platinum = QStringLiteral("铂电阻");
        // PT: A at column 3 is seeded at BlockCoefficients + 4; A4 at column 8 is greyed and shows
        // the value ModbusSim::channelCoefficient gives, in the table's E form.
        QTest::newRow("KV40-RTD-36CH PT")
            << "KV40-RTD-36CH" << platinum << "PT" << 3 << int(Registers::BlockCoefficients + 4) << 8
            << QString::number(ModbusSim::channelCoefficient(0, 4), 'E', 6);
        // ITS90: R0 at column 7 is seeded at the start of the block; M at column 10 is greyed and
        // shows "1.00".
        QTest::newRow("KV40-RTD-36CH ITS90") << "KV40-RTD-36CH" << platinum << "ITS90" << 7
                                             << int(Registers::BlockCoefficients) << 10 << "1.00";
        // R(T): A is seeded at the Coefficients register; the offset at column 11 is greyed and
        // shows "0.00".
        QTest::newRow("KV40-12-4 R(T)")
            << "KV40-12-4" << Thermistor << "R(T)" << 3 << int(Registers::Coefficients) << 11 << "0.00";
        // M and B are single precision: no twelve digits to keep.
        QTest::newRow("KV40-12-4 Other") << "KV40-12-4" << Thermistor << "Other" << -1 << 0 << 3 << "0";
    }
    void kvLoggers()
    {
        QFETCH(QString, model);
        if (model == QLatin1String("KV40-RTD-36CH"))
            kvEditor<CollectionKV40_RTD_36CH>(model);
        else
            kvEditor<CollectionKV40_12NTC_4RH>(model);
    }

    void closingWhileReadingIsRefused()
    {
        Editor editor;
        // A 300 ms reply delay keeps the read running while the dialog is asked to close.
        editor.rig.peer.endpoint->setReplyDelay(300);
        editor.system.Switch_ChannelConfig = true;
        // Built here rather than through open(), which would wait for the read to finish.
        editor.dialog = std::make_unique<ChannelConfigSet>();
        editor.dialog->show();
        editor.dialog->SetDevice(&editor.system, &editor.rig.driver, editor.rig.device(),
                                 editor.rig.channels(1, Thermistor, QStringLiteral("R(T)")));
        // A reject during the read is refused with a message; close() then returns false and the
        // dialog stays visible.
        editor.dialog->reject();
        QVERIFY(editor.rig.prompt.wasShown(QStringLiteral("information"), QStringLiteral("设备通信中，请稍等！")));
        QVERIFY(!editor.dialog->close());
        QVERIFY(editor.dialog->isVisible());
        // Waiting for the read's result; once it is in, close succeeds.
        QCOMPARE(nextShown(editor.rig.prompt, editor.rig.prompt.shown.size()), ReadDone);
        QVERIFY(editor.dialog->close());
    }
};

TOVREL_TEST_MAIN(ChannelConfigSetTest)
#include "tst_channelconfigset.moc"
