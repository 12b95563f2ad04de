#pragma once
// ScriptedPrompt: answers the program's message boxes, questions and file dialogs in a test.
// While it lives it is the process-wide prompt; it records what was shown and answers questions
// and file dialogs from queues the test fills (an empty queue answers No / cancel).

#include "Prompt.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace tovrel::test {

class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        QString kind; // "information", "warning", "question", "choice", "file"
        QString title;
        QString text;
    };

    ScriptedPrompt() { Prompt::setInstance(this); }
    ~ScriptedPrompt() override { Prompt::setInstance(nullptr); }

    QList<Shown> shown;
    QQueue<bool> answers;
    QQueue<QString> paths;

    bool wasShown(const QString &kind, const QString &text) const
    {
        for (const Shown &entry : shown) {
            if (entry.kind == kind && entry.text == text)
                return true;
        }
        return false;
    }

    void information(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("information"), title, text});
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("warning"), title, text});
    }
    bool question(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("question"), title, text});
        return answers.isEmpty() ? false : answers.dequeue();
    }
    bool warningChoice(QWidget *, const QString &title, const QString &text, const QString &,
                       const QString &) override
    {
        shown.append({QStringLiteral("choice"), title, text});
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QString existingDirectory(QWidget *, const QString &caption, const QString &) override
    {
        return nextPath(caption);
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        return nextPath(caption);
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        return nextPath(caption);
    }

private:
    QString nextPath(const QString &caption)
    {
        shown.append({QStringLiteral("file"), caption, QString()});
        return paths.isEmpty() ? QString() : paths.dequeue();
    }
};

} // namespace tovrel::test
