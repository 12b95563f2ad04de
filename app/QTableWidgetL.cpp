/*
 * Implements the dialogs' parameter grid: plain and check-box cells, one in-cell editor at a time,
 * and block copy and paste through a right-click menu. SetLineEdit and SetComboBox both go through
 * beginEditor, which records the cell and its text, and then placeEditor, which installs the
 * editor as the cell's widget. The left mouse press hands the clicked cell to CloseEditor, which
 * writes the editor's text into the cell and emits cellEdited when the user changed it. The open
 * flag, the persistent cell index and the two editor pointers are the state these calls share.
 */
#include "QTableWidgetL.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

QTableWidgetL::QTableWidgetL(QWidget *parent)
    : QTableWidget(parent)
{
    // Without the custom policy no request signal fires; the point it carries is in viewport
    // coordinates, which showContextMenu maps to the screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTableWidget::customContextMenuRequested, this, &QTableWidgetL::showContextMenu);
}

QTableWidgetL::~QTableWidgetL() = default;

void QTableWidgetL::SetItem(int row, int column, const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // A cleared editable flag keeps the view's built-in editor from opening on a double-click.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    setItem(row, column, item);
}

void QTableWidgetL::SetCheckBox(int row, int column, bool state, bool enabled)
{
    // The check box sits centred in a zero-margin container, so the cell's widget is the
    // container, not the box itself.
    auto *container = new QWidget;
    auto *box = new QCheckBox(container);
    box->setChecked(state);
    box->setEnabled(enabled);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(box);
    setCellWidget(row, column, container);
}

QTableWidgetItem *QTableWidgetL::ensureItem(int row, int column)
{
    // The dialogs always place an item first; a bare cell gets an empty one so the editor's text
    // has somewhere to go.
    if (!item(row, column))
        setItem(row, column, new QTableWidgetItem);
    return item(row, column);
}

bool QTableWidgetL::beginEditor(int row, int column)
{
    // A second editor is refused while one is open, so the caller's cell keeps its plain item and
    // no editor appears.
    if (m_editorOpen || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return false;
    m_editorOpen = true;
    // The persistent index moves with the cell when rows above it are inserted or removed.
    m_editCell = QPersistentModelIndex(model()->index(row, column));
    // The starting text is kept so that the combo box can be compared against it on closing.
    m_originalText = ensureItem(row, column)->text();
    return true;
}

void QTableWidgetL::placeEditor(QWidget *editor)
{
    editor->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setCellWidget(m_editCell.row(), m_editCell.column(), editor);
    // The click that opened the editor left the keyboard with the table: the first key would go
    // there, and what follows would be appended to the preset text.
    editor->setFocus(Qt::MouseFocusReason);
}

void QTableWidgetL::SetLineEdit(int row, int column, const QString &pattern)
{
    if (!beginEditor(row, column))
        return;
    // The flag tells CloseEditor which of the two pointers holds the open editor.
    m_editorIsLineEdit = true;
    m_lineEdit = new QLineEdit(this);
    // The validator is parented to the line edit and is deleted along with it.
    if (!pattern.isEmpty())
        m_lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), m_lineEdit));
    m_lineEdit->setText(m_originalText);
    // Typing replaces the preset text; a click into the editor keeps it for changing a digit.
    m_lineEdit->selectAll();
    placeEditor(m_lineEdit);
}

void QTableWidgetL::SetComboBox(int row, int column, const QStringList &choices)
{
    if (!beginEditor(row, column))
        return;
    m_editorIsLineEdit = false;
    m_comboBox = new QComboBox(this);
    m_comboBox->addItems(choices);
    // A non-editable combo box ignores a text that is not among its choices and keeps its first
    // item; with choices A and B and an empty cell, A is shown, and closing writes A and emits
    // cellEdited.
    m_comboBox->setCurrentText(m_originalText);
    placeEditor(m_comboBox);
}

void QTableWidgetL::CloseEditor(int row, int column)
{
    if (!m_editorOpen)
        return;
    // A click on the edited cell itself leaves the editor open; a click outside any cell passes -1
    // and never matches.
    if (m_editCell.isValid() && m_editCell.row() == row && m_editCell.column() == column)
        return;
    // The state is reset before cellEdited is emitted, so a slot connected to it may open the next
    // editor at once.
    m_editorOpen = false;
    QWidget *editor = m_editorIsLineEdit ? static_cast<QWidget *>(m_lineEdit) : m_comboBox;
    bool edited = false;
    const int editRow = m_editCell.row();
    const int editColumn = m_editCell.column();
    // The edited row may have been removed meanwhile: the view has then deleted the editor and
    // there is no cell left to write to.
    if (m_editCell.isValid() && editor) {
        const QString text = m_editorIsLineEdit ? m_lineEdit->text() : m_comboBox->currentText();
        // isModified turns true on any typing, even typing back the original text; the combo box
        // counts as edited only when its text differs.
        edited = m_editorIsLineEdit ? m_lineEdit->isModified() : text != m_originalText;
        // The editor's text has already been read, because this call deletes the editor.
        removeCellWidget(editRow, editColumn); // deletes the editor
        ensureItem(editRow, editColumn)->setText(text);
        resizeColumnsToContents();
    }
    m_editCell = QPersistentModelIndex();
    m_lineEdit = nullptr;
    m_comboBox = nullptr;
    if (edited)
        emit cellEdited(editRow, editColumn);
}

void QTableWidgetL::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        // Only the left button closes the editor, so a right-click for the menu leaves it open.
        CloseEditor(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    }
    QTableWidget::mousePressEvent(event);
}

void QTableWidgetL::copyCells()
{
    const QList<QTableWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    // The copied block is the selection's bounding rectangle; the start values lie outside every
    // index, so the first item sets all four.
    int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
    for (const QTableWidgetItem *selected : items) {
        top = qMin(top, selected->row());
        bottom = qMax(bottom, selected->row());
        left = qMin(left, selected->column());
        right = qMax(right, selected->column());
    }
    QString text;
    // Cells inside the rectangle that are not selected are copied too: selecting (0,0) and (2,1)
    // copies three rows of two columns.
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            const QTableWidgetItem *cell = item(row, column);
            cells << (cell ? cell->text() : QString());
        }
        // Every row ends with a newline, which pasteCells' split drops again.
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}

void QTableWidgetL::pasteCells()
{
    const QString text = QApplication::clipboard()->text();
    const int startRow = currentRow();
    const int startColumn = currentColumn();
    if (text.isEmpty() || startRow < 0 || startColumn < 0)
        return;
    // SkipEmptyParts also drops blank lines in the middle of the text, so the rows after one move
    // up.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
        for (int j = 0; j < cells.size(); ++j) {
            const int row = startRow + i;
            const int column = startColumn + j;
            // Cells that would fall beyond the table are dropped; the table never grows.
            if (row < rowCount() && column < columnCount())
                setItem(row, column, new QTableWidgetItem(cells.at(j)));
        }
    }
}

void QTableWidgetL::showContextMenu(const QPoint &point)
{
    // The menu runs modally on the stack and is gone when exec returns.
    QMenu menu(this);
    menu.addAction(tr("复制"), this, &QTableWidgetL::copyCells);
    menu.addAction(tr("粘贴"), this, &QTableWidgetL::pasteCells);
    menu.exec(viewport()->mapToGlobal(point));
}
