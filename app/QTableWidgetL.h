#pragma once
// QTableWidgetL: the editable parameter grid of the dialogs. One in-cell editor at a time (a line
// edit with an optional validator, or a combo box) that the table closes itself when the user
// clicks another cell, writing the editor's text into the cell; check-box cells; and copy/paste
// of a block as tab-separated text.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>

class QComboBox;
class QLineEdit;

class QTableWidgetL : public QTableWidget
{
    Q_OBJECT
public:
    explicit QTableWidgetL(QWidget *parent = nullptr);
    ~QTableWidgetL() override;

    void SetItem(int row, int column, const QString &text, bool editable);
    void SetCheckBox(int row, int column, bool state, bool enabled);
    // An empty pattern means no validator.
    void SetLineEdit(int row, int column, const QString &pattern);
    void SetComboBox(int row, int column, const QStringList &choices);
    // Closes the open editor unless it belongs to (row, column); (-1, -1) closes any.
    void CloseEditor(int row, int column);

    bool isEditorOpen() const { return m_editorOpen; }

signals:
    // An editor closed after the user changed its text (also to the text it began with) and wrote
    // the text into the cell.
    void cellEdited(int row, int column);

public slots:
    void copyCells();
    void pasteCells();
    void showContextMenu(const QPoint &point);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Marks the cell as edited, remembering its text; false when an editor is already open.
    bool beginEditor(int row, int column);
    // Makes the editor the cell's widget and gives it the keyboard.
    void placeEditor(QWidget *editor);
    QTableWidgetItem *ensureItem(int row, int column);

    bool m_editorOpen = false;
    bool m_editorIsLineEdit = true;
    QString m_originalText;
    // Follows the edited cell when rows above it come or go, and becomes invalid when its row is
    // removed; the view then deletes the editor itself and the pointers turn null.
    QPersistentModelIndex m_editCell;
    QPointer<QLineEdit> m_lineEdit;
    QPointer<QComboBox> m_comboBox;
};
