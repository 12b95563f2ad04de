// The alarm-mail settings' own check: which typed settings may be stored, and the message the page
// shows for the first that may not.
#include "MailSettings.h"
#include "TestMain.h"

namespace {
// Sound is a default-constructed, empty QString, and every row that expects its settings to pass
// compares check() against it, so acceptable settings yield an empty message rather than a text.
const QString Sound;
const QString BadAddress = QStringLiteral("输入的邮件地址不合法！");
const QString NoAddress = QStringLiteral("需要设置邮件地址才能发送通知！");
const QString ShortInterval = QStringLiteral("触发间隔不能小于1分钟！");
const QString BadPort = QStringLiteral("输入的端口不合法！");
// Builds the expected text for absent server settings: the fixed prefix followed by the names of
// the missing items, joined as the rows spell them, e.g. all three names for the row that clears
// host, user and password.
QString missing(const QString &names)
{
    return QStringLiteral("开启自动发送前请先设置：") + names;
}

// Automatic mail every 5 minutes to one address through a complete server.
MailSettings automatic()
{
    // Each row starts from this set, which passes check() unchanged; only the first address field
    // is filled, and the list keeps three entries so that rows writing addressFields[1] or [2]
    // stay in range. The port is left unset, which storedValues relies on to read 465.
    MailSettings mail;
    mail.addressFields = QStringList{QStringLiteral("a.b@example.com"), QString(), QString()};
    mail.autoTrigger = true;
    mail.interval = 5;
    mail.host = QStringLiteral("smtp.example.com");
    mail.user = QStringLiteral("alarm");
    mail.password = QStringLiteral("secret");
    return mail;
}
} // namespace

using Change = std::function<void(MailSettings &)>;
// Lets QTest carry a std::function as a data column, so each row holds the change it makes to the
// base settings.
Q_DECLARE_METATYPE(Change)

class MailSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        // Each change is applied to a fresh copy of automatic() and check() must return exactly
        // the given message; rows with two faults fix which one check() reports first.
        QTest::newRow("automatic, complete") << Change([](MailSettings &) {}) << Sound;
        QTest::newRow("addresses in any fields") << Change([](MailSettings &m) {
            m.addressFields = QStringList{QString(), QStringLiteral("x@my-host.example.org"),
                                          QStringLiteral("c_d@mail.example.org")};
        }) << Sound;
        QTest::newRow("bad address in the last field")
            << Change([](MailSettings &m) { m.addressFields[2] = QStringLiteral("a..b@example.com"); })
            << BadAddress;
        // A leading space makes the address invalid, and addresses are checked even with automatic
        // mail off.
        QTest::newRow("bad address, automatic mail off") << Change([](MailSettings &m) {
            m.autoTrigger = false;
            m.addressFields[1] = QStringLiteral(" user@example.com");
        }) << BadAddress;
        QTest::newRow("bad address before a short interval") << Change([](MailSettings &m) {
            m.addressFields[0] = QStringLiteral("example.com");
            m.interval = 0;
        }) << BadAddress;
        QTest::newRow("automatic, no address") << Change([](MailSettings &m) {
            m.addressFields = QStringList{QString(), QString(), QString()};
        }) << NoAddress;
        // With automatic mail off, no address at all passes; an address is required only when
        // autoTrigger is set.
        QTest::newRow("off, no address") << Change([](MailSettings &m) {
            m.autoTrigger = false;
            m.addressFields.clear();
        }) << Sound;
        QTest::newRow("automatic, interval 0")
            << Change([](MailSettings &m) { m.interval = 0; }) << ShortInterval;
        QTest::newRow("automatic, 1 minute") << Change([](MailSettings &m) { m.interval = 1; }) << Sound;
        QTest::newRow("off, interval 0") << Change([](MailSettings &m) {
            m.autoTrigger = false;
            m.interval = 0;
        }) << Sound;
        QTest::newRow("automatic, nothing of the server")
            << Change([](MailSettings &m) { m.host = m.user = m.password = QString(); })
            << missing(QStringLiteral("发件服务器、用户名、密码"));
        QTest::newRow("automatic, blank server")
            << Change([](MailSettings &m) { m.host = QStringLiteral(" "); })
            << missing(QStringLiteral("发件服务器"));
        QTest::newRow("automatic, blank user")
            << Change([](MailSettings &m) { m.user = QStringLiteral("\t"); })
            << missing(QStringLiteral("用户名"));
        QTest::newRow("automatic, no password")
            << Change([](MailSettings &m) { m.password.clear(); }) << missing(QStringLiteral("密码"));
        // The password only has to be non-empty, whereas a host or user of whitespace alone counts
        // as missing.
        QTest::newRow("blank password is a password")
            << Change([](MailSettings &m) { m.password = QStringLiteral(" "); }) << Sound;
        QTest::newRow("off, nothing of the server") << Change([](MailSettings &m) {
            m.autoTrigger = false;
            m.host = m.user = m.password = QString();
        }) << Sound;
        QTest::newRow("server missing before a bad port") << Change([](MailSettings &m) {
            m.host.clear();
            m.port = QStringLiteral("0");
        }) << missing(QStringLiteral("发件服务器"));
        // Port texts paired with whether check() accepts them: empty passes, the range is 1 to
        // 65535, a leading plus is taken, while zero, a sign alone, a minus, letters, a thousands
        // separator and overflowing digits are rejected.
        const QList<QPair<QString, bool>> ports{
            {"", true},      {"1", true},      {"587", true},          {"65535", true},
            {"0", false},    {"65536", false}, {"70000", false},       {"-25", false},
            {"25a", false},  {"+", false},     {"99999999999", false}, {"+25", true},
            {"1,000", false}};
        for (const auto &port : ports) {
            // The lambda captures the text by value, so each row keeps its own port after the
            // loop's variable is gone.
            QTest::addRow("port \"%s\"", qPrintable(port.first))
                << Change([text = port.first](MailSettings &m) { m.port = text; })
                << (port.second ? Sound : BadPort);
        }
    }
    void check()
    {
        QFETCH(Change, change);
        QFETCH(QString, message);
        MailSettings mail = automatic();
        change(mail);
        QCOMPARE(mail.check(), message);
    }

    void storedValues()
    {
        MailSettings mail = automatic();
        mail.addressFields =
            QStringList{QString(), QStringLiteral("b@example.com"), QStringLiteral("c@example.com")};
        // addresses() drops the empty first field and keeps the others in their order.
        QCOMPARE(mail.addresses(), (QStringList{"b@example.com", "c@example.com"}));
        QCOMPARE(mail.serverPort(), QStringLiteral("465"));
        mail.port = QStringLiteral("587");
        QCOMPARE(mail.serverPort(), QStringLiteral("587"));
    }
};

TOVREL_TEST_MAIN(MailSettingsTest)
#include "tst_mailsettings.moc"
