#pragma once
// ChannelConfigBatch: chooses one type, function, wiring and unit for several ticked channels at
// once, from the lists the driver offers for the first ticked channel. Talks to no logger.

#include <QDialog>

class Collection;

namespace Ui {
class ChannelConfigBatch;
}

class ChannelConfigBatch : public QDialog
{
    Q_OBJECT
public:
    explicit ChannelConfigBatch(QWidget *parent = nullptr);
    ~ChannelConfigBatch() override;

    void SetDevice(Collection *driver, unsigned channelNumber);
    // The choices as stored keys; meaningful after the dialog was accepted.
    void GetSettings(QString &type, QString &function, QString &wiring, QString &unit) const;

private slots:
    void Type_clicked(const QString &shownType);
    void OK_clicked();
    void Cancel_clicked();

private:
    QString Type;
    QString Function;
    QString Wiring;
    QString Unit;
    Collection *Driver = nullptr;
    Ui::ChannelConfigBatch *ui;
};
