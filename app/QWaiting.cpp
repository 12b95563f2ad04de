/*
 * Implements a modal busy dialog showing an animated image above one line of text; reject does
 * nothing, a close event is ignored and Escape is swallowed, so the dialog ends only when its
 * owner deletes it.
 */
#include "QWaiting.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

QWaiting::QWaiting(QWidget *parent)
    : QDialog(parent)
    , m_image(new QLabel(this))
    , m_text(new QLabel(tr("参数设置中，请稍等..."), this))
    , m_movie(new QMovie(QStringLiteral(":/Halvex/Image/wait.gif")))
{
    setModal(true);
    setFixedSize(300, 80);
    // No close button on the frame: the dialog would refuse it anyway.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);

    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFixedSize(32, 32);
    m_image->setScaledContents(true);
    // The label shows the movie's frames scaled into its fixed 32 by 32 size.
    m_image->setMovie(m_movie);
    m_text->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image, 0, Qt::AlignCenter);
    layout->addWidget(m_text, 0, Qt::AlignCenter);

    // The animation starts at construction and runs for the dialog's whole life.
    m_movie->start();
}

QWaiting::~QWaiting()
{
    delete m_movie;
}

void QWaiting::SetText(const QString &text)
{
    m_text->setText(text);
}

QString QWaiting::text() const
{
    return m_text->text();
}

void QWaiting::reject()
{
    // Every way of dismissing the dialog ends here or in closeEvent; both refuse.
}

void QWaiting::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void QWaiting::keyPressEvent(QKeyEvent *event)
{
    // Accepting Escape here keeps it from reaching QDialog's handler, which would call reject.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
