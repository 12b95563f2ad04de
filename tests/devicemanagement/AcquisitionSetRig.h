#pragma once
// The logger settings page on a scratch folder with a simulated VQ30 on TCP 127.0.0.1 or a pty,
// its connection editors pointed at the simulator.

#include "AcquisitionSet.h"
#include "DevicePageRig.h"
#include "PlainModbusSim.h"
#include "SimEndpoint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace tovrel::test {

using Rig = DevicePageRig<AcquisitionSet>;

struct Page
{
    std::unique_ptr<SimEndpoint> endpoint;
    Vq30Sim *sim = nullptr;              // the VQ30 served, if it is one
    ModbusSimProtocol *logger = nullptr; // the logger served
    Rig rig;

    explicit Page(SimEndpoint::Link link = SimEndpoint::Link::Tcp, const QStringList &models = {"VQ30"},
                  const std::function<void(Vq30Sim &)> &prepare = {})
        : rig(models)
    {
        std::unique_ptr<Vq30Sim> made = ModbusSim::vq30();
        if (prepare)
            prepare(*made);
        sim = made.get();
        serve(std::move(made), link);
    }
    // Another simulated logger of the model, on TCP.
    Page(std::unique_ptr<ModbusSimProtocol> made, const QString &model)
        : rig(QStringList{model})
    {
        serve(std::move(made), SimEndpoint::Link::Tcp);
    }
    template<class W>
    W *widget(const char *name) const
    {
        return rig.widget<W>(name);
    }
    QString text(const char *editor) const { return widget<QLineEdit>(editor)->text(); }
    QString choice(const char *box) const { return widget<QComboBox>(box)->currentText(); }
    // Clicks and waits until the button is usable again.
    void press(const char *button, int timeoutMs = 60000) const
    {
        QPushButton *pressed = widget<QPushButton>(button);
        pressed->click();
        QTRY_VERIFY_WITH_TIMEOUT(pressed->isEnabled(), timeoutMs);
    }
    QString lastShown() const { return rig.prompt.shown.isEmpty() ? QString() : rig.prompt.shown.last().text; }

private:
    void serve(std::unique_ptr<ModbusSimProtocol> made, SimEndpoint::Link link)
    {
        logger = made.get();
        endpoint = std::make_unique<SimEndpoint>(std::move(made), link);
        rig.build();
        if (link == SimEndpoint::Link::Tcp) {
            rig.widget<QLineEdit>("lineEdit_IP")->setText(endpoint->address());
            rig.widget<QLineEdit>("lineEdit_Port")->setText(QString::number(endpoint->port()));
        } else {
            rig.widget<QComboBox>("comboBox_Com")->setCurrentText(endpoint->address());
        }
    }
};

} // namespace tovrel::test
