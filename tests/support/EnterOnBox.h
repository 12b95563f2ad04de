#pragma once
// EnterOnBox: the real message boxes of the interactive prompt, answered with Enter as a user in a
// hurry does. While it lives the interactive prompt is in use (the one before comes back after);
// the next message box shown is noted (its text, the role and caption of its default button) and
// gets the Enter key. A box that Enter does not close is closed without a button, so no test
// waits for a user.

#include "Prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tovrel::test {

class EnterOnBox
{
public:
    EnterOnBox()
        : m_before(&Prompt::instance())
    {
        Prompt::setInstance(nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }
    ~EnterOnBox() { Prompt::setInstance(m_before); }
    EnterOnBox(const EnterOnBox &) = delete;
    EnterOnBox &operator=(const EnterOnBox &) = delete;

    bool answered = false;
    QString text;
    QString defaultCaption;
    QMessageBox::ButtonRole defaultRole = QMessageBox::InvalidRole;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_timer.stop();
        answered = true;
        text = box->text();
        if (QPushButton *chosen = box->defaultButton()) {
            defaultCaption = chosen->text();
            defaultRole = box->buttonRole(chosen);
        }
        QTest::keyClick(box, Qt::Key_Return);
        if (box->isVisible())
            box->reject();
    }

    Prompt *m_before;
    QTimer m_timer;
};

} // namespace tovrel::test
