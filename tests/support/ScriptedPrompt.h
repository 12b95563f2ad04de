#pragma once
// ScriptedPrompt: answers the program's message boxes, questions, text inputs, file dialogs and
// child dialogs in a test. While it lives it is the process-wide prompt; it records what was shown
// and answers from queues the test fills (an empty queue answers No / cancel / rejected). A child
// dialog is handed to the next queued handler, which acts on it and returns its result code.

#include "Prompt.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

namespace tovrel::test {

class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        QString kind; // "information", "warning", "question", "choice", "choices", "input", "number", "file",
                      // "dialog"
        QString title;
        QString text;
    };

    ScriptedPrompt() { Prompt::setInstance(this); }
    ~ScriptedPrompt() override { Prompt::setInstance(nullptr); }

    QList<Shown> shown;
    QQueue<bool> answers;
    QQueue<int> choices;       // warningChoices: the index of the button to click
    QStringList choiceButtons; // the buttons the last warningChoices offered
    int choiceDefault = -1;    // the index of its default button
    Answer questionDefault = Answer::No; // the default button of the last question
    QQueue<QString> paths;
    QQueue<QString> texts;
    QQueue<std::function<int(QDialog *)>> dialogs;
    QQueue<double> numbers;

    // How a number was asked for: its preset, range and decimals.
    struct NumberAsked
    {
        double value, minimum, maximum;
        int decimals;
    };
    QList<NumberAsked> numbersAsked;

    bool wasShown(const QString &kind, const QString &text) const
    {
        for (const Shown &entry : shown) {
            if (entry.kind == kind && entry.text == text)
                return true;
        }
        return false;
    }
    // The texts shown of one kind, in order (for "dialog": the dialogs' class names).
    QStringList shownTexts(const QString &kind) const
    {
        QStringList texts;
        for (const Shown &entry : shown) {
            if (entry.kind == kind)
                texts << entry.text;
        }
        return texts;
    }
    // The text of the last thing shown; empty when nothing was.
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

    void information(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("information"), title, text});
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("warning"), title, text});
    }
    bool question(QWidget *, const QString &title, const QString &text,
                  Answer byDefault = Answer::No) override
    {
        questionDefault = byDefault;
        shown.append({QStringLiteral("question"), title, text});
        return answers.isEmpty() ? false : answers.dequeue();
    }
    bool warningChoice(QWidget *, const QString &title, const QString &text, const QString &,
                       const QString &) override
    {
        shown.append({QStringLiteral("choice"), title, text});
        return answers.isEmpty() ? false : answers.dequeue();
    }
    // An empty queue answers as Escape or the box's close button does: with the safe one.
    int warningChoices(QWidget *, const QString &title, const QString &text, const QStringList &buttons,
                       int safe) override
    {
        choiceButtons = buttons;
        choiceDefault = safe;
        shown.append({QStringLiteral("choices"), title, text});
        return choices.isEmpty() ? safe : choices.dequeue();
    }
    QString textInput(QWidget *, const QString &title, const QString &label, const QString &, bool &ok) override
    {
        shown.append({QStringLiteral("input"), title, label});
        ok = !texts.isEmpty();
        return ok ? texts.dequeue() : QString();
    }
    // Recorded by its title and label; answered from `numbers`, cancelled when it is empty.
    double numberInput(QWidget *, const QString &title, const QString &label, double value, double minimum,
                       double maximum, int decimals, bool &ok) override
    {
        shown.append({QStringLiteral("number"), title, label});
        numbersAsked.append({value, minimum, maximum, decimals});
        ok = !numbers.isEmpty();
        return ok ? numbers.dequeue() : 0.0;
    }
    // The dialog is recorded by its window title and class name.
    int runDialog(QDialog *dialog) override
    {
        shown.append({QStringLiteral("dialog"), dialog->windowTitle(),
                      QString::fromLatin1(dialog->metaObject()->className())});
        return dialogs.isEmpty() ? int(QDialog::Rejected) : dialogs.dequeue()(dialog);
    }
    QString existingDirectory(QWidget *, const QString &caption, const QString &) override
    {
        return nextPath(caption);
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &filter) override
    {
        return nextPath(caption, filter);
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &filter) override
    {
        return nextPath(caption, filter);
    }

private:
    // A file dialog is recorded by its caption and, as its text, its filter.
    QString nextPath(const QString &caption, const QString &filter = QString())
    {
        shown.append({QStringLiteral("file"), caption, filter});
        return paths.isEmpty() ? QString() : paths.dequeue();
    }
};

} // namespace tovrel::test
