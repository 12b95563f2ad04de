/*
 * Checks the typed mail settings in a fixed order and returns the message of the first check that
 * fails, or an empty string when all pass: address syntax first, then the automatic-sending rules,
 * then the port. Blank address fields are dropped before checking and a blank port takes
 * defaultPort(), so neither fails on its own.
 */
#include "MailSettings.h"

#include <QRegularExpression>

namespace {
bool validAddress(const QString &address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9]+([_\\.][A-Za-z0-9]+)*@([A-Za-z0-9\\-]+\\.)+[A-Za-z]{2,6}$"));
    return pattern.match(address).hasMatch();
}
} // namespace

QStringList MailSettings::addresses() const
{
    QStringList typed = addressFields;
    // QString() compares equal to an empty field, so every blank row goes; a field of spaces stays
    // and fails the address check.
    typed.removeAll(QString());
    return typed;
}

QString MailSettings::serverPort() const
{
    return port.isEmpty() ? defaultPort() : port;
}

QString MailSettings::check() const
{
    const QStringList typed = addresses();
    for (const QString &address : typed) {
        if (!validAddress(address))
            return tr("输入的邮件地址不合法！");
    }
    if (autoTrigger && typed.isEmpty())
        return tr("需要设置邮件地址才能发送通知！");
    // Automatic mail every few seconds would flood the recipients.
    if (autoTrigger && interval < 1)
        return tr("触发间隔不能小于1分钟！");
    // Automatic mail with no server to send through would fail at every alarm, unseen.
    if (autoTrigger) {
        QStringList missing;
        if (host.trimmed().isEmpty())
            missing << tr("发件服务器");
        if (user.trimmed().isEmpty())
            missing << tr("用户名");
        if (password.isEmpty())
            missing << tr("密码");
        if (!missing.isEmpty())
            return tr("开启自动发送前请先设置：%1").arg(missing.join(tr("、")));
    }
    bool number = false;
    const int value = serverPort().toInt(&number);
    if (!number || value < 1 || value > 65535)
        return tr("输入的端口不合法！");
    return QString();
}
