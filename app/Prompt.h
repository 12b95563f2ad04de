#pragma once
// Prompt: every modal message box, question, text input, file dialog and child dialog of the
// program goes through the one process-wide instance, so that a test can put an answering instance in its
// place and no modal window ever waits for a user who is not there.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class Prompt
{
public:
    virtual ~Prompt() = default;

    // The instance in use; the interactive one unless setInstance replaced it.
    static Prompt &instance();
    // Replaces the instance in use (not owned); nullptr brings the interactive one back.
    static void setInstance(Prompt *prompt);

    virtual void information(QWidget *parent, const QString &title, const QString &text);
    virtual void warning(QWidget *parent, const QString &title, const QString &text);
    enum class Answer { Yes, No };
    // A question with the buttons Yes and No; true for Yes. The default button is the answer that
    // can be taken back, No unless the caller says otherwise: the program mostly asks before what
    // cannot be undone (a delete, leaving a set-up), and Enter pressed in a hurry must not do it.
    virtual bool question(QWidget *parent, const QString &title, const QString &text,
                          Answer byDefault = Answer::No);
    // A warning offering two buttons with the given texts; true for the accepting one. The
    // rejecting one is the default, as for a question.
    virtual bool warningChoice(QWidget *parent, const QString &title, const QString &text,
                               const QString &acceptText, const QString &rejectText);
    // A warning offering the given buttons in their order, the one at `safe` the default (the one
    // that changes nothing), which Escape and the box's close button click as well; the index of
    // the one clicked, -1 when the box was ended without one.
    virtual int warningChoices(QWidget *parent, const QString &title, const QString &text,
                               const QStringList &buttons, int safe);
    // A line of text, preset with text; ok is false when the user cancelled.
    virtual QString textInput(QWidget *parent, const QString &title, const QString &label,
                              const QString &text, bool &ok);
    // A number, preset with value, within [minimum, maximum] with `decimals` places; ok is false
    // when the user cancelled.
    virtual double numberInput(QWidget *parent, const QString &title, const QString &label, double value,
                               double minimum, double maximum, int decimals, bool &ok);
    // Runs a dialog the caller has built modally to its end and gives its result code.
    virtual int runDialog(QDialog *dialog);
    // The chosen path, empty when the user cancelled.
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
};

// A chosen file's path with ending (".ini", ".pdf") appended when its file name has none, as the
// save dialogs give it back when the user types a bare name; "name." gets no second point.
QString withEnding(const QString &path, const QString &ending);
