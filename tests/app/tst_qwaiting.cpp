// The busy dialog stays until its owner deletes it: frame close, close() and Escape all refused.
#include "QWaiting.h"
#include "TestMain.h"

#include <QPointer>

class QWaitingTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultAndSetText()
    {
        QWaiting waiting;
        QCOMPARE(waiting.text(), QStringLiteral("参数设置中，请稍等..."));
        waiting.SetText(QStringLiteral("通道信息获取中，请稍等..."));
        QCOMPARE(waiting.text(), QStringLiteral("通道信息获取中，请稍等..."));
        QVERIFY(waiting.isModal());
        QCOMPARE(waiting.size(), QSize(300, 80));
    }

    void refusesToGo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close()") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("reject()") << "reject";
    }

    void refusesToGo()
    {
        QFETCH(QString, how);
        QWidget owner;
        owner.show();
        // A QPointer clears itself when the dialog is deleted, which lets the last check see the
        // delete; the owner parents it, so the dialog goes with the owner if the test stops early.
        QPointer<QWaiting> waiting = new QWaiting(&owner);
        waiting->show();
        // The dialog must be exposed first, so that the close request and the Escape key reach a
        // window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(waiting));

        if (how == QLatin1String("close"))
            QVERIFY(!waiting->close());
        else if (how == QLatin1String("escape"))
            QTest::keyClick(waiting, Qt::Key_Escape);
        else
            waiting->reject();
        // Any queued hide or close is handled here, before visibility is checked.
        QCoreApplication::processEvents();

        QVERIFY(waiting->isVisible());
        // The owner's result slot takes it away by deleting it.
        delete waiting;
        // Deleting the dialog is the only way shown to take it away.
        QVERIFY(waiting.isNull());
    }
};

TOVREL_TEST_MAIN(QWaitingTest)
#include "tst_qwaiting.moc"
