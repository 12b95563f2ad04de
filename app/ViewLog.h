#pragma once
// ViewLog: page 6 of the main window, the list of notices (table AuditLog). The page queries by a
// time range and a type text; the main window's tool buttons delete the listed notices and
// export them as an A4 PDF. GUI thread only.

#include "Tool.h"

#include <QWidget>
#include <memory>

class QPainter;
struct Struct_System;
namespace Ui {
class ViewLog;
}

class ViewLog : public QWidget
{
    Q_OBJECT
public:
    explicit ViewLog(QWidget *parent = nullptr);
    ~ViewLog() override;

    // Keeps the record (not owned).
    void SetData(Struct_System *system);

public slots:
    void Search_clicked();
    // Deletes exactly the listed notices, then lists all.
    void deleteSelected();
    void exportPdf();

private:
    void fillTable(const QString &from, const QString &to, const QString &type);
    bool writePdf(const QString &fileName);
    void drawPageHead(QPainter &painter, int width, int unit);

    std::unique_ptr<Ui::ViewLog> ui;
    QString TipTitle;
    QString WarningTitle;
    Struct_System *System = nullptr;
    QString StartText = QStringLiteral("2020-01-01 01:01:00");
    QString EndText = QStringLiteral("2040-01-01 01:01:59");
    QString TypeText;
    // The listed notices, first table row first; deleting goes by their identity, so a notice
    // that shares a listed one's time but was not listed stays.
    QList<Tool::Struct_AuditLog> Listed;
};
