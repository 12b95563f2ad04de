/*
 * Builds the dialog from its designer form; OK only accepts, which ends the caller's exec().
 */
#include "Message.h"

#include "ui_Message.h"

Message::Message(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Message>())
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &Message::OK_clicked);
}

Message::~Message() = default;

void Message::OK_clicked()
{
    accept();
}
