#pragma once
// The logger settings page on a scratch folder with a simulated VQ30 on TCP 127.0.0.1 or a pty,
// its connection editors pointed at the simulator.

#include "AcquisitionSet.h"
#include "LoggerRig.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace tovrel::test {

struct Page : LoggerPage<AcquisitionSet>
{
    explicit Page(SimEndpoint::Link link = SimEndpoint::Link::Tcp, const QStringList &models = {"VQ30"},
                  const std::function<void(Vq30Sim &)> &prepare = {})
        : LoggerPage(prepared(prepare), link, models)
    {
        pointAtPeer(link);
    }
    // Another simulated logger of the model, on TCP.
    Page(std::unique_ptr<ModbusSimProtocol> made, const QString &model)
        : LoggerPage(std::move(made), SimEndpoint::Link::Tcp, QStringList{model})
    {
        pointAtPeer(SimEndpoint::Link::Tcp);
    }
    QString text(const char *editor) const { return widget<QLineEdit>(editor)->text(); }
    QString choice(const char *box) const { return widget<QComboBox>(box)->currentText(); }

private:
    static std::unique_ptr<ModbusSimProtocol> prepared(const std::function<void(Vq30Sim &)> &prepare)
    {
        std::unique_ptr<Vq30Sim> made = ModbusSim::vq30();
        if (prepare)
            prepare(*made);
        return made;
    }
    void pointAtPeer(SimEndpoint::Link link)
    {
        rig.build();
        if (link == SimEndpoint::Link::Tcp) {
            widget<QLineEdit>("lineEdit_IP")->setText(peer.endpoint->address());
            widget<QLineEdit>("lineEdit_Port")->setText(QString::number(peer.endpoint->port()));
        } else {
            widget<QComboBox>("comboBox_Com")->setCurrentText(peer.endpoint->address());
        }
    }
};

} // namespace tovrel::test
