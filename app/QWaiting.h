#pragma once
// QWaiting: the modal busy dialog shown while a worker talks to an instrument. The user cannot
// take it away (window frame, close(), Escape): it disappears when its owner deletes it in the
// slot that receives the worker's result, so the owner's state never runs ahead of its worker.

#include <QDialog>

class QLabel;
class QMovie;

class QWaiting : public QDialog
{
    Q_OBJECT
public:
    explicit QWaiting(QWidget *parent = nullptr);
    ~QWaiting() override;

    void SetText(const QString &text);
    QString text() const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_image;
    QLabel *m_text;
    QMovie *m_movie;
};
