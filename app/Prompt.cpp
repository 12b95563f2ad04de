/*
 * Implements the interactive Prompt: each virtual method shows the matching Qt standard dialog and
 * turns its result into a plain value, and a subclass installed through setInstance() overrides
 * them. The instance pointer starts at a file-local interactive object and is reset to it rather
 * than to null. withEnding() is a free helper for paths from the save dialogs.
 */
#include "Prompt.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Lives for the whole program, so instance() has an object to return before and after any
// replacement.
Prompt interactivePrompt;
Prompt *current = &interactivePrompt;
} // namespace

Prompt &Prompt::instance()
{
    return *current;
}

void Prompt::setInstance(Prompt *prompt)
{
    current = prompt ? prompt : &interactivePrompt;
}

void Prompt::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void Prompt::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

bool Prompt::question(QWidget *parent, const QString &title, const QString &text, Answer byDefault)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Any other result, such as the box being closed, counts as No.
    return box.exec() == QMessageBox::Yes;
}

bool Prompt::warningChoice(QWidget *parent, const QString &title, const QString &text,
                           const QString &acceptText, const QString &rejectText)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QAbstractButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(rejectText, QMessageBox::RejectRole));
    box.exec();
    // Comparing with the accept button makes Escape or closing the box a rejection as well.
    return box.clickedButton() == accept;
}

int Prompt::warningChoices(QWidget *parent, const QString &title, const QString &text,
                           const QStringList &buttons, int safe)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    // One role for all keeps them in the caller's order on every platform.
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // Escape and the box's close button take the safe one too; without it a box of action
    // buttons alone ignores both and keeps the user until a button is clicked.
    if (safe >= 0 && safe < added.size()) {
        box.setDefaultButton(added.at(safe));
        box.setEscapeButton(added.at(safe));
    }
    box.exec();
    // When no button was clicked, clickedButton() is null and indexOf gives -1.
    return added.indexOf(static_cast<QPushButton *>(box.clickedButton()));
}

QString Prompt::textInput(QWidget *parent, const QString &title, const QString &label, const QString &text, bool &ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
}

double Prompt::numberInput(QWidget *parent, const QString &title, const QString &label, double value,
                           double minimum, double maximum, int decimals, bool &ok)
{
    return QInputDialog::getDouble(parent, title, label, value, minimum, maximum, decimals, &ok);
}

int Prompt::runDialog(QDialog *dialog)
{
    // The caller keeps the dialog; it is only run here, not deleted.
    return dialog->exec();
}

QString Prompt::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString Prompt::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Prompt::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString withEnding(const QString &path, const QString &ending)
{
    // An empty path comes from a cancelled dialog and stays empty. "report.txt" already has a
    // suffix and is kept, while "report" with ".pdf" becomes "report.pdf".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    QString named = path;
    // "report." also has an empty suffix; dropping the point gives "report.pdf", not
    // "report..pdf".
    if (named.endsWith(QLatin1Char('.')))
        named.chop(1);
    return named + ending;
}
