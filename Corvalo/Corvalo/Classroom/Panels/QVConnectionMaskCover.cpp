/*
 * Paints a translucent veil over its whole area, with a wrapped white title centred by the layout.
 */
#include "QVConnectionMaskCover.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

QVConnectionMaskCover::QVConnectionMaskCover(QWidget *parent)
    : QVClassroomMaskView(parent), m_title(new QLabel(this))
{
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QPalette text = m_title->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(text);
    QFont font = m_title->font();
    font.setPixelSize(18);
    m_title->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
}

void QVConnectionMaskCover::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString QVConnectionMaskCover::title() const
{
    return m_title->text();
}

void QVConnectionMaskCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at alpha 150 of 255, about 59 percent, leaves the classroom visible underneath.
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void QVConnectionMaskCover::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would travel on to the parent widget, and accepting it ends it here.
    event->accept();
}
