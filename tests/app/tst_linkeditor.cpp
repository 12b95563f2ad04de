// LinkEditor: which rows each kind of link shows, a widget two kinds share, and the two settings
// between a record and line edits and combo boxes, with a stored choice a box does not list.
#include "LinkEditor.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString Serial = QStringLiteral("serial");
const QString Network = QStringLiteral("network");
const QString Bluetooth = QStringLiteral("bluetooth");

// A page's editors, laid out as the calibration dialog does: one combo box for the port and the
// Bluetooth name, one label for the rate and the TCP port.
struct Page
{
    QWidget page;
    QComboBox *port = new QComboBox(&page);
    QComboBox *rate = new QComboBox(&page);
    QLineEdit *address = new QLineEdit(&page);
    QLineEdit *tcpPort = new QLineEdit(&page);
    QLabel *secondLabel = new QLabel(&page);

    Page()
    {
        port->setEditable(true);
        port->addItems({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")});
        rate->addItems({QStringLiteral("9600"), QStringLiteral("19200")});
    }
    LinkEditor editor(LinkEditor::Unlisted unlisted = LinkEditor::Unlisted::Typed) const
    {
        return LinkEditor({{Serial, port, rate, {port, rate, secondLabel}, QString()},
                           {Network, address, tcpPort, {address, tcpPort, secondLabel}, QString()},
                           {Bluetooth, port, nullptr, {port}, QStringLiteral("NULL")}},
                          unlisted);
    }
    // One letter per widget, shown or hidden: port, rate, address, TCP port, label.
    QString shown() const
    {
        QString letters;
        for (const QWidget *widget :
             {static_cast<QWidget *>(port), static_cast<QWidget *>(rate), static_cast<QWidget *>(address),
              static_cast<QWidget *>(tcpPort), static_cast<QWidget *>(secondLabel)})
            letters += widget->isHidden() ? QLatin1Char('.') : QLatin1Char('x');
        return letters;
    }
};

} // namespace

Q_DECLARE_METATYPE(LinkEditor::Unlisted)

class LinkEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("serial") << Serial << QString("xx..x");
        QTest::newRow("network") << Network << QString("..xxx");
        QTest::newRow("bluetooth, the port box shared") << Bluetooth << QString("x....");
    }
    void rowsShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        Page page;
        const LinkEditor editor = page.editor();
        // From every other kind's rows to these.
        for (const QString &before : {Serial, Network, Bluetooth}) {
            QVERIFY(editor.show(before));
            QVERIFY(editor.show(kind));
            QCOMPARE(page.shown(), shown);
        }
    }

    void unknownKindChangesNothing()
    {
        Page page;
        const LinkEditor editor = page.editor();
        QVERIFY(editor.show(Network));
        QVERIFY(!editor.show(QStringLiteral("other")));
        QCOMPARE(page.shown(), QString("..xxx"));
        QString first = QStringLiteral("kept");
        QString second = QStringLiteral("kept too");
        QVERIFY(!editor.read(QStringLiteral("other"), first, second));
        QCOMPARE(first, QString("kept"));
        QCOMPARE(second, QString("kept too"));
    }

    void recordThroughEditors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("readSecond");
        QTest::newRow("serial, listed")
            << Serial << QString("/dev/ttyS1") << QString("19200") << QString("19200");
        QTest::newRow("serial, a pty typed")
            << Serial << QString("/dev/pts/7") << QString("9600") << QString("9600");
        QTest::newRow("network") << Network << QString("127.0.0.1") << QString("5025") << QString("5025");
        QTest::newRow("network, empty") << Network << QString() << QString() << QString();
        QTest::newRow("bluetooth: no second setting")
            << Bluetooth << QString("/dev/ttyS0") << QString("ignored") << QString("NULL");
    }
    void recordThroughEditors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, readSecond);
        Page page;
        const LinkEditor editor = page.editor();
        editor.write(kind, first, second);
        QString readFirst;
        QString read;
        QVERIFY(editor.read(kind, readFirst, read));
        QCOMPARE(readFirst, first);
        QCOMPARE(read, readSecond);
    }

    // A fixed list keeps its choice either way; a box that takes typed text shows an unlisted
    // choice only where the page asks for it.
    void unlistedChoice_data()
    {
        QTest::addColumn<LinkEditor::Unlisted>("unlisted");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("rate");
        QTest::newRow("typed") << LinkEditor::Unlisted::Typed << QString("/dev/gone") << QString("9600");
        QTest::newRow("ignored") << LinkEditor::Unlisted::Ignored << QString("/dev/ttyS0") << QString("9600");
    }
    void unlistedChoice()
    {
        QFETCH(LinkEditor::Unlisted, unlisted);
        QFETCH(QString, port);
        QFETCH(QString, rate);
        Page page;
        const LinkEditor editor = page.editor(unlisted);
        editor.write(Serial, QStringLiteral("/dev/gone"), QStringLiteral("4800"));
        QCOMPARE(page.port->currentText(), port);
        QCOMPARE(page.rate->currentText(), rate);
        // A listed choice is selected either way.
        editor.write(Serial, QStringLiteral("/dev/ttyS1"), QStringLiteral("19200"));
        QCOMPARE(page.port->currentText(), QString("/dev/ttyS1"));
        QCOMPARE(page.rate->currentIndex(), 1);
    }
};

TOVREL_TEST_MAIN(LinkEditorTest)
#include "tst_linkeditor.moc"
