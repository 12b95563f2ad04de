#pragma once
// MailSettings: the alarm-mail settings as the user typed them on the settings page: the
// recipients, automatic sending with its interval, and the server the mail goes through. check()
// says what keeps them from being stored, in the words the page shows; the page stores them only
// when it says nothing. Plain value, any thread.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct MailSettings
{
    Q_DECLARE_TR_FUNCTIONS(MailSettings)

public:
    // The port the mail goes to when none is typed.
    static QString defaultPort() { return QStringLiteral("465"); }

    QStringList addressFields; // as typed, empty fields included
    bool autoTrigger = false;
    int interval = 0; // minutes between automatic mails
    QString host;
    QString port; // empty: the default port
    QString user;
    QString senderName;
    QString password;

    // The first reason these settings cannot be stored; empty when there is none.
    QString check() const;
    // The typed addresses, empty fields left out.
    QStringList addresses() const;
    // The typed port, the default port when none is typed.
    QString serverPort() const;
};
