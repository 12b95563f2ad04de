/*
 * Shows one centred 16-point label with the page's title from PageFactory::pageTitle() above a
 * fixed note. retranslate() rebuilds that text at construction and on every LanguageChange, so
 * both follow the language the user picks.
 */
#include "PlaceholderPage.h"

#include "PageFactory.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(int page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPointSize(16);
    m_label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    retranslate();
}

void PlaceholderPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PlaceholderPage::retranslate()
{
    m_label->setText(tr("%1\n\n此功能在本版本中尚未提供。").arg(PageFactory::pageTitle(m_page)));
}
