#pragma once
// SystemSetFunction: the modal dialog in which the user turns the eight program features on or
// off. It shows the settings record's switches and stores the SystemSet rows only; the record
// keeps its values, so a change takes effect at the next start. GUI thread only.

#include <QDialog>
#include <QList>
#include <memory>

class QCheckBox;
struct Struct_System;
namespace Ui {
class SystemSetFunctionClass;
}

class SystemSetFunction : public QDialog
{
    Q_OBJECT
public:
    explicit SystemSetFunction(QWidget *parent = nullptr);
    ~SystemSetFunction() override;

    // Keeps the record (not owned) and sets every check box from it.
    void setSwitches(Struct_System *system);

public slots:
    void Set_clicked();

private:
    std::unique_ptr<Ui::SystemSetFunctionClass> ui;
    QList<QCheckBox *> Boxes; // in the order of the switch rows
    Struct_System *System = nullptr;
};
