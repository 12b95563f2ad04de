// ChannelLabel: the "logger-channel" label of a run's channel, and which logger a stored label
// names, as the reports count a logger's channels.
#include "ChannelLabel.h"
#include "TestMain.h"

class ChannelLabelTest : public QObject
{
    Q_OBJECT
private slots:
    void label_data();
    void label();
    void loggerOfLabel_data();
    void loggerOfLabel();
};

// Each row pairs a zero-based logger index with a channel text, and the expected label counts
// loggers from 1. For example, logger 0 and channel "3" give "1-3", and logger 9 gives "10-1".
void ChannelLabelTest::label_data()
{
    QTest::addColumn<int>("logger");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("label");
    QTest::newRow("first logger counted from 1") << 0 << QString("3") << QString("1-3");
    QTest::newRow("second logger") << 1 << QString("12") << QString("2-12");
    QTest::newRow("tenth logger") << 9 << QString("1") << QString("10-1");
}

void ChannelLabelTest::label()
{
    QFETCH(int, logger);
    QFETCH(QString, channel);
    QFETCH(QString, label);
    QCOMPARE(ChannelLabel::of(logger, channel), label);
}

// The "10-1" row against logger 0 makes a check on the leading "1" alone fail. A label with no
// dash, as an imported channel stores, must name no logger at all.
void ChannelLabelTest::loggerOfLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("logger");
    QTest::addColumn<bool>("named");
    QTest::newRow("its own logger") << QString("1-3") << 0 << true;
    QTest::newRow("another logger") << QString("1-3") << 1 << false;
    QTest::newRow("tenth logger is not the first") << QString("10-1") << 0 << false;
    QTest::newRow("tenth logger") << QString("10-1") << 9 << true;
    QTest::newRow("an imported channel names no logger") << QString("3") << 0 << false;
}

void ChannelLabelTest::loggerOfLabel()
{
    QFETCH(QString, label);
    QFETCH(int, logger);
    QFETCH(bool, named);
    // For each row, isOf must give the expected answer for that label and zero-based logger index.
    QCOMPARE(ChannelLabel::isOf(label, logger), named);
}

TOVREL_TEST_MAIN(ChannelLabelTest)
#include "tst_channellabel.moc"
