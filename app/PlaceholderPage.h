#pragma once
// PlaceholderPage: what the main window shows for a page that no subsystem put into the page
// table, so that the page bar, the status bar and page switching still behave. The program's entry
// puts every page in, so the program never shows it; the shell alone does, as in its own tests,
// which link none of the page subsystems.

#include <QWidget>

class QLabel;

class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(int page, QWidget *parent = nullptr);

    int page() const { return m_page; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    int m_page;
    QLabel *m_label;
};
