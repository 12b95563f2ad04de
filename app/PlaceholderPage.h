#pragma once
// PlaceholderPage: stands for a page whose subsystem is not part of this build yet, so the page
// bar, the status bar and page switching behave as they will with the real page.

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
