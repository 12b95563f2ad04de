// The batch settings dialog on the lists of a VQ30 driver: the first ticked channel's types, the
// cascade on a type change, and the stored keys it returns in an English user interface; the
// humidity channel of a KV40-12-4.
#include "ChannelConfigBatch.h"
#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionVQ30.h"
#include "LanguageScope.h"
#include "TestMain.h"
#include "Tool.h"

#include <QComboBox>
#include <QPushButton>

using namespace tovrel::test;

namespace {
// Collects every entry's text in order so a whole list can be checked with one QCOMPARE; an empty
// box gives an empty list.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}
} // namespace

// Each test builds its own driver and dialog, so no selection or list carries over from one test
// to the next.
class ChannelConfigBatchTest : public QObject
{
    Q_OBJECT

    QComboBox *box(ChannelConfigBatch &dialog, const char *name)
    {
        // findChild searches the dialog's children by object name and gives null when none has
        // that name.
        return dialog.findChild<QComboBox *>(QString::fromLatin1(name));
    }

private slots:
    // A first and a later channel, so the lists shown must follow the channel passed to SetDevice
    // rather than one fixed channel.
    void opensOnTheFirstChannelsLists_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("channel 1") << 1;
        QTest::newRow("channel 25") << 25;
    }
    void opensOnTheFirstChannelsLists()
    {
        QFETCH(int, channel);
        CollectionVQ30 driver;
        ChannelConfigBatch dialog;
        dialog.SetDevice(&driver, unsigned(channel));
        const QStringList types = driver.GetTypeList(channel);
        QCOMPARE(items(box(dialog, "comboBox_Type")), types);
        QCOMPARE(box(dialog, "comboBox_Type")->currentIndex(), 0);
        // The lower lists are keyed by the type at index 0, the one selected when the dialog opens
        // on that channel.
        QCOMPARE(items(box(dialog, "comboBox_Range")), driver.GetFunctionList(types.first()));
        QCOMPARE(items(box(dialog, "comboBox_Wire")), driver.GetWireList(types.first()));
        QCOMPARE(items(box(dialog, "comboBox_Unit")), driver.GetUnitList(types.first()));
        QCOMPARE(box(dialog, "comboBox_Unit")->currentIndex(), 0);
    }

    void typeChangeReplacesTheLowerLists()
    {
        CollectionVQ30 driver;
        ChannelConfigBatch dialog;
        dialog.SetDevice(&driver, 1);
        // Index 3 picks a type other than the opening one, and the lists are read right after
        // setCurrentIndex with no event loop in between, so the cascade must happen directly on
        // the index change.
        const QString other = driver.GetTypeList(1).at(3);
        box(dialog, "comboBox_Type")->setCurrentIndex(3);
        QCOMPARE(items(box(dialog, "comboBox_Range")), driver.GetFunctionList(other));
        QCOMPARE(items(box(dialog, "comboBox_Unit")), driver.GetUnitList(other));
        QCOMPARE(items(box(dialog, "comboBox_Wire")), driver.GetWireList(other));
    }

    void englishShowsTranslationsAndReturnsKeys()
    {
        CollectionVQ30 driver;
        QString type, function, wiring, unit;
        // Read before the translator is installed, so these are the untranslated keys that
        // GetSettings is expected to hand back.
        const QStringList wires = driver.GetWireList(QStringLiteral("热敏电阻"));
        // The English translation stays installed until this scope object is destroyed at the end
        // of the test; the dialog is built after it so its texts come out translated.
        const LanguageScope english(QStringLiteral(TOVREL_QM_DIR), QStringLiteral("DAQ_en.qm"));
        QVERIFY(english.isReady());
        ChannelConfigBatch dialog;
        dialog.SetDevice(&driver, 1);
        const int thermistor = driver.GetTypeList(1).indexOf(QStringLiteral("热敏电阻"));
        QVERIFY(thermistor >= 0);
        // The type's index in the driver's list is also its index in the box, which holds the
        // translated texts in the same order.
        QCOMPARE(box(dialog, "comboBox_Type")->itemText(thermistor), QStringLiteral("Thermistor"));
        box(dialog, "comboBox_Type")->setCurrentIndex(thermistor);
        QCOMPARE(items(box(dialog, "comboBox_Wire")), Tool::TranslateList(wires));
        QCOMPARE(box(dialog, "comboBox_Wire")->itemText(0), QStringLiteral("2-wire"));
        QCOMPARE(items(box(dialog, "comboBox_Range")), driver.GetFunctionList(QStringLiteral("热敏电阻")));
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // After OK the outputs hold the stored keys rather than the English texts, and each lower
        // value is the first of its list because only the type was changed.
        dialog.GetSettings(type, function, wiring, unit);
        QCOMPARE(type, QStringLiteral("热敏电阻"));
        QCOMPARE(function, driver.GetFunctionList(type).first());
        QCOMPARE(wiring, wires.first());
        QCOMPARE(unit, driver.GetUnitList(type).first());
    }

    void cancelReturnsNothing()
    {
        CollectionVQ30 driver;
        ChannelConfigBatch dialog;
        dialog.SetDevice(&driver, 1);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_Cancel"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // type starts non-empty so the check proves GetSettings clears it after Cancel instead of
        // leaving it untouched.
        QString type = QStringLiteral("x"), function, wiring, unit;
        dialog.GetSettings(type, function, wiring, unit);
        QCOMPARE(type, QString());
    }

    // The KV40-12-4's channel 13 measures humidity only.
    void kvHumidityChannel()
    {
        CollectionKV40_12NTC_4RH driver;
        ChannelConfigBatch dialog;
        dialog.SetDevice(&driver, 13);
        // Each list on this channel holds exactly one entry, so OK returns those four values
        // without any selection.
        QCOMPARE(items(box(dialog, "comboBox_Type")), QStringList{QStringLiteral("湿度")});
        QCOMPARE(items(box(dialog, "comboBox_Range")), QStringList{QStringLiteral("Auto")});
        QCOMPARE(items(box(dialog, "comboBox_Wire")), QStringList{QStringLiteral("Auto")});
        QCOMPARE(items(box(dialog, "comboBox_Unit")), QStringList{QStringLiteral("%RH")});
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
        QString type, function, wiring, unit;
        dialog.GetSettings(type, function, wiring, unit);
        QCOMPARE((QStringList{type, function, wiring, unit}),
                 (QStringList{QStringLiteral("湿度"), QStringLiteral("Auto"), QStringLiteral("Auto"),
                              QStringLiteral("%RH")}));
    }
};

TOVREL_TEST_MAIN(ChannelConfigBatchTest)
#include "tst_channelconfigbatch.moc"
