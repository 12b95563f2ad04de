// The parameter grid: block copy/paste as tab-separated text, and the one in-cell editor that
// closes when another cell is clicked, even after its row went away.
#include "QTableWidgetL.h"
#include "TestMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// A 4 x 3 table with "r.c" in every cell but (1, 0), which holds no item.
void fill(QTableWidgetL &table)
{
    // Row and column counts are set before any item is placed. Cell (1, 0) gets no item, so a dump
    // can tell a missing item ("-") from an item with empty text ("").
    table.setRowCount(4);
    table.setColumnCount(3);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row != 1 || column != 0)
                table.SetItem(row, column, QStringLiteral("%1.%2").arg(row).arg(column), true);
        }
    }
}

// Rows are joined by '|' and cells by ','. With no rows the result is "", which the "all rows"
// removal case expects.
QString dump(const QTableWidgetL &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << (table.item(row, column) ? table.item(row, column)->text() : QStringLiteral("-"));
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('|'));
}

// Clicks go to the viewport at the centre of the cell's visual rectangle, because an item view
// takes its mouse events on its viewport.
void click(QTableWidgetL &table, int row, int column, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect rect = table.visualRect(table.model()->index(row, column));
    QTest::mouseClick(table.viewport(), button, {}, rect.center());
}

// This is what fill() produces. Any case that must leave the table alone compares against it.
const QString Untouched = QStringLiteral("0.0,0.1,0.2|-,1.1,1.2|2.0,2.1,2.2|3.0,3.1,3.2");

} // namespace

class QTableWidgetLTest : public QObject
{
    Q_OBJECT

private slots:
    void copyPaste_data()
    {
        QTest::addColumn<QString>("selection"); // cells "row,column" joined by ";", copy cases
        QTest::addColumn<QString>("current");   // "row,column", paste cases
        QTest::addColumn<QString>("clipboard"); // text before the operation
        QTest::addColumn<QString>("expectedClipboard");
        QTest::addColumn<QString>("expectedTable");

        // Each line copied ends in "\n", even a single cell's.
        QTest::newRow("copy one cell") << "2,1" << "" << "" << "2.1\n" << Untouched;
        // Only (0, 0) and (1, 1) are selected, yet the copy covers their bounding block: (0, 1)
        // comes along, and the item-less (1, 0) becomes an empty field before "\t1.1".
        QTest::newRow("copy two corners gives the block") << "0,0;1,1" << "" << "" << "0.0\t0.1\n\t1.1\n" << Untouched;
        // With no selection the copy leaves the clipboard as it was, so "kept" survives.
        QTest::newRow("copy nothing selected") << "" << "" << "kept" << "kept" << Untouched;
        // Pasting at (3, 1) fills only what fits, namely "a" and "b" in row 3. The other seven
        // cells are dropped, and the paste leaves the clipboard unchanged.
        QTest::newRow("paste 3x3 at last row") << "" << "3,1" << "a\tb\tc\nd\te\tf\ng\th\ti\n" << "a\tb\tc\nd\te\tf\ng\th\ti\n"
                                            << "0.0,0.1,0.2|-,1.1,1.2|2.0,2.1,2.2|3.0,a,b";
        // Lines are split at "\n" only, so each line's "\r" stays in its last cell: "y\r" and
        // "z\r".
        QTest::newRow("paste keeps carriage returns") << "" << "0,0" << "x\ty\r\nz\r\n" << "x\ty\r\nz\r\n"
                                                   << "x,y\r,0.2|z\r,1.1,1.2|2.0,2.1,2.2|3.0,3.1,3.2";
        // The empty lines are skipped. "\tq" pastes at row 1: column 0 gets an empty item (the
        // dump shows "" rather than "-") and column 1 gets "q".
        QTest::newRow("paste skips empty lines, keeps empty cells") << "" << "1,0" << "\n\tq\n\n" << "\n\tq\n\n"
                                                                 << "0.0,0.1,0.2|,q,1.2|2.0,2.1,2.2|3.0,3.1,3.2";
        QTest::newRow("paste empty text") << "" << "0,0" << "" << "" << Untouched;
    }

    void copyPaste()
    {
        QFETCH(QString, selection);
        QFETCH(QString, current);
        QFETCH(QString, clipboard);
        QFETCH(QString, expectedClipboard);
        QFETCH(QString, expectedTable);

        QTableWidgetL table;
        fill(table);
        // The clipboard is set before every case, so a case that copies nothing can show its text
        // was kept.
        QApplication::clipboard()->setText(clipboard);
        // An empty "current" chooses the copy branch; otherwise the case pastes at that cell.
        if (current.isEmpty()) {
            table.clearSelection();
            for (const QString &cell : selection.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList rc = cell.split(QLatin1Char(','));
                // Each listed cell is selected as its own 1 x 1 range.
                table.setRangeSelected(QTableWidgetSelectionRange(rc[0].toInt(), rc[1].toInt(), rc[0].toInt(), rc[1].toInt()), true);
            }
            table.copyCells();
        } else {
            const QStringList rc = current.split(QLatin1Char(','));
            table.setCurrentCell(rc[0].toInt(), rc[1].toInt());
            table.pasteCells();
        }
        QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
        QCOMPARE(dump(table), expectedTable);
    }

    void editorByClicks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("stillOpen");

        QTest::newRow("left click on its own cell keeps it") << 0 << 1 << int(Qt::LeftButton) << true;
        QTest::newRow("left click on another cell closes it") << 2 << 2 << int(Qt::LeftButton) << false;
        QTest::newRow("right click on another cell keeps it") << 2 << 2 << int(Qt::RightButton) << true;
    }

    void editorByClicks()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, button);
        QFETCH(bool, stillOpen);

        QTableWidgetL table;
        fill(table);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The empty pattern still opens a line editor, and it starts with the cell's text "0.1".
        table.SetLineEdit(0, 1, QString());
        auto *editor = qobject_cast<QLineEdit *>(table.cellWidget(0, 1));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("0.1"));
        editor->setText(QStringLiteral("25.5"));

        click(table, row, column, Qt::MouseButton(button));
        QCOMPARE(table.isEditorOpen(), stillOpen);
        QCOMPARE(table.cellWidget(0, 1) != nullptr, stillOpen);
        // The item takes the editor's text only when the editor closes. While it stays open, the
        // item still reads "0.1".
        QCOMPARE(table.item(0, 1)->text(), stillOpen ? QStringLiteral("0.1") : QStringLiteral("25.5"));
    }

    // As the dialogs use it: a click opens an editor on the cell, and the keys typed next go into
    // it, replacing the preset text; the cell tells whether the user changed it.
    void typingAfterTheClick_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("edited");
        QTest::newRow("25 over 0.1") << "25" << false << "25" << true;
        QTest::newRow("the preset text again") << "0.1" << false << "0.1" << true;
        QTest::newRow("no key") << "" << false << "0.1" << false;
        QTest::newRow("another choice") << "B" << true << "B" << true;
        QTest::newRow("no choice made") << "" << true << "A" << false;
    }
    void typingAfterTheClick()
    {
        QFETCH(QString, typed);
        QFETCH(bool, combo);
        QFETCH(QString, expected);
        QFETCH(bool, edited);
        QTableWidgetL table;
        fill(table);
        // For the combo case the cell is set to "A" so that its text is one of the choices
        // offered.
        table.SetItem(0, 1, combo ? QStringLiteral("A") : QStringLiteral("0.1"), true);
        // A click opens the editor through this connection, the way the dialogs do it.
        connect(&table, &QTableWidget::cellClicked, &table, [&table, combo](int row, int column) {
            if (combo)
                table.SetComboBox(row, column, {QStringLiteral("A"), QStringLiteral("B")});
            else
                table.SetLineEdit(row, column, QStringLiteral("[-+0-9.Ee]+$"));
        });
        QSignalSpy spy(&table, &QTableWidgetL::cellEdited);
        table.show();
        // The window must be active before the keys are sent, because they go to whichever widget
        // has keyboard focus.
        table.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&table));

        click(table, 0, 1);
        QVERIFY(table.isEditorOpen());
        // Keys go where the keyboard is, as the user's would.
        QTest::keyClicks(nullptr, typed);
        click(table, 2, 2);
        QVERIFY(!table.isEditorOpen());
        QCOMPARE(table.item(0, 1)->text(), expected);
        // Typing "0.1" over "0.1" still emits cellEdited once. So the signal follows the user's
        // keys, not a change of text.
        QCOMPARE(spy.count(), edited ? 1 : 0);
        if (edited)
            QCOMPARE(spy.first(), (QVariantList{0, 1}));
    }

    void secondEditorWaitsForTheFirst()
    {
        QTableWidgetL table;
        fill(table);
        table.SetLineEdit(0, 0, QString());
        table.SetComboBox(2, 2, {QStringLiteral("A"), QStringLiteral("B")});
        // While the line editor on (0, 0) is open, no second editor opens.
        QVERIFY(!table.cellWidget(2, 2));

        // The combo box opens right after this call, so closing by coordinates ended the editor on
        // (0, 0). That cell keeps "0.0" because its text was never changed.
        table.CloseEditor(2, 2);
        table.SetComboBox(2, 2, {QStringLiteral("A"), QStringLiteral("B")});
        auto *combo = qobject_cast<QComboBox *>(table.cellWidget(2, 2));
        QVERIFY(combo);
        // The cell's "2.2" is not among the choices, so the first choice is shown.
        QCOMPARE(combo->currentText(), QStringLiteral("A")); // "2.2" is no choice
        combo->setCurrentIndex(1);
        // (-1, -1) closes whichever editor is open and writes the chosen "B" into the cell.
        table.CloseEditor(-1, -1);
        QCOMPARE(table.item(2, 2)->text(), QStringLiteral("B"));
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("0.0"));
    }

    void validatorPattern()
    {
        QTableWidgetL table;
        fill(table);
        table.show();
        table.SetLineEdit(1, 1, QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        auto *editor = qobject_cast<QLineEdit *>(table.cellWidget(1, 1));
        QVERIFY(editor);
        // The editor is cleared first, so the typed keys alone make up the text. The validator
        // drops the 'x', which leaves "12.5".
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("1x2.5"));
        QCOMPARE(editor->text(), QStringLiteral("12.5"));
    }

    void rowsRemovedWhileEditing_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QString>("expectedTable");

        // Removing the edited row loses the edit. Removing a row above moves the editor's cell to
        // row 1, and "edited" lands there.
        QTest::newRow("its own row") << "own" << "0.0,0.1,0.2|-,1.1,1.2|3.0,3.1,3.2";
        QTest::newRow("all rows") << "all" << "";
        QTest::newRow("a row above") << "above" << "-,1.1,1.2|2.0,edited,2.2|3.0,3.1,3.2";
    }

    void rowsRemovedWhileEditing()
    {
        QFETCH(QString, removal);
        QFETCH(QString, expectedTable);

        QTableWidgetL table;
        fill(table);
        table.show();
        table.SetLineEdit(2, 1, QString());
        qobject_cast<QLineEdit *>(table.cellWidget(2, 1))->setText(QStringLiteral("edited"));
        if (removal == QLatin1String("own"))
            table.removeRow(2);
        else if (removal == QLatin1String("all"))
            table.setRowCount(0);
        else
            table.removeRow(0);
        // This flushes deferred deletions, so any cell widget scheduled for deletion along with
        // its row is gone before CloseEditor runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        table.CloseEditor(-1, -1);
        QVERIFY(!table.isEditorOpen());
        QCOMPARE(dump(table), expectedTable);
        // A new editor opens normally afterwards.
        if (table.rowCount() > 0) {
            table.SetLineEdit(0, 2, QString());
            QVERIFY(table.cellWidget(0, 2));
        }
    }
};

// The class declares Q_OBJECT inside this .cpp, so the moc output included on the next line is
// required for it to link.
TOVREL_TEST_MAIN(QTableWidgetLTest)
#include "tst_qtablewidgetl.moc"
