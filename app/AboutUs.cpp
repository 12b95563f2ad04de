#include "AboutUs.h"

#include "ToolUpdate.h"
#include "ui_AboutUs.h"

const QString AboutUs::ProductName = QStringLiteral("Tovrel_Temp");

AboutUs::AboutUs(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::AboutUs>())
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &AboutUs::OK_clicked);
    connect(ui->pushButton_UpData, &QPushButton::clicked, this, &AboutUs::UpData_clicked);
}

// A check or download still running ends before the form it reports to.
AboutUs::~AboutUs()
{
    delete Update;
}

void AboutUs::SetVersion(const QString &version)
{
    ui->label_2->setText(tr("版本：") + version);
    QueryVersion = version.mid(1);
}

QString AboutUs::queryText() const
{
    return QStringLiteral("version=") + QueryVersion;
}

void AboutUs::OK_clicked()
{
    accept();
}

void AboutUs::UpData_clicked()
{
    if (!Update) {
        Update = new ToolUpdate(this);
        connect(Update, &ToolUpdate::Finished_signals, this,
                [this] { ui->pushButton_UpData->setEnabled(true); });
    }
    if (Update->isBusy())
        return;
    // One check at a time: the button comes back when the answer has been dealt with.
    ui->pushButton_UpData->setEnabled(false);
    Update->checkUpdate(ProductName, queryText());
}
