#pragma once
// AboutUs: the about dialog with the program's name and version and the update check.

#include <QDialog>
#include <memory>

namespace Ui {
class AboutUs;
}
class ToolUpdate;

class AboutUs : public QDialog
{
    Q_OBJECT
public:
    static const QString ProductName;

    explicit AboutUs(QWidget *parent = nullptr);
    ~AboutUs() override;

    // Shows the version ("V2.0.13") and keeps it without its first character for the update query.
    void SetVersion(const QString &version);
    // The query the update check sends: "version=" and the kept version.
    QString queryText() const;

private slots:
    void OK_clicked();
    void UpData_clicked();

private:
    std::unique_ptr<Ui::AboutUs> ui;
    QString QueryVersion;
    // Created by the first check and kept while the dialog lives, so a running download stays.
    ToolUpdate *Update = nullptr;
};
