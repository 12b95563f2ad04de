#pragma once
// Message: the contact dialog with the maker's details.

#include <QDialog>
#include <memory>

namespace Ui {
class Message;
}

class Message : public QDialog
{
    Q_OBJECT
public:
    explicit Message(QWidget *parent = nullptr);
    ~Message() override;

private slots:
    void OK_clicked();

private:
    std::unique_ptr<Ui::Message> ui;
};
