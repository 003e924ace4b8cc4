#include "QVSpeakButton.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

QVSpeakButton::QVSpeakButton(QVApp &app, bool enabled, QWidget *parent)
    : QPushButton(parent), m_app(app), m_idEnabled(enabled), m_titleTextField(new QLabel(this))
{
    QPushButton::setEnabled(true);
    m_titleTextField->setAlignment(Qt::AlignCenter);
    m_titleTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
}

void QVSpeakButton::setSpeakTitle(const QString &title)
{
    m_title = title.trimmed().isEmpty() ? QString() : title;
    m_titleTextField->setText(m_title);
}

void QVSpeakButton::setIdEnabled(bool enabled)
{
    if (enabled)
        QPushButton::setEnabled(true);
    m_idEnabled = enabled;
}

bool QVSpeakButton::sendAction()
{
    if (!m_idEnabled)
        return false;
    emit clicked(false);
    return true;
}

void QVSpeakButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (isActiveWindow() && !m_app.isAbnormal())
        setCursor(Qt::PointingHandCursor);
}

void QVSpeakButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (isActiveWindow() && !m_app.isAbnormal())
        setCursor(Qt::ArrowCursor);
}

void QVSpeakButton::mousePressEvent(QMouseEvent *event)
{
    // The press does nothing; the action goes out on release.
    event->accept();
}

void QVSpeakButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        sendAction();
}

void QVSpeakButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Leading edge 37 inside (the image sits there), trailing edge 3 inside, centred vertically.
    const int h = m_titleTextField->sizeHint().height();
    m_titleTextField->setGeometry(37, (height() - h) / 2, qMax(0, width() - 40), h);
}
