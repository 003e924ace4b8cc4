/*
 * Lays out a picture and a title inside a push button and replaces the base class's mouse
 * handling. A left release inside the button goes to sendAction(), which emits clicked() if the
 * button's own flag allows it.
 */
#include "QVSpeakButton.h"

#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>

using namespace Qt::StringLiterals;

namespace {
constexpr int kImageSide = 24;
constexpr int kImageInset = 8;
} // namespace

QVSpeakButton::QVSpeakButton(QVApp &app, bool enabled, QWidget *parent)
    : QPushButton(parent), m_app(app), m_idEnabled(enabled), m_titleTextField(new QLabel(this)),
      m_imageView(new QLabel(this))
{
    m_imageView->setFixedSize(kImageSide, kImageSide);
    // Presses on the picture or the title must land on the button, or its mouse handlers would not
    // see them.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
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

void QVSpeakButton::setSpeakImage(const QString &name, bool animated)
{
    // Asking for the same picture in the same mode again must not restart a running animation.
    // m_movie doubles as the record of the mode, so it has to be null whenever a still picture is
    // set.
    if (name == m_image && (m_movie != nullptr) == animated)
        return;
    m_image = name;
    delete m_movie;
    m_movie = nullptr;
    if (animated) {
        m_movie = QVControl::movieNamed(name, this);
        m_movie->setScaledSize({kImageSide, kImageSide});
        m_imageView->setMovie(m_movie);
        m_movie->start();
    } else {
        m_imageView->setPixmap(QVControl::imageNamed(name, {kImageSide, kImageSide}));
    }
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
    // The flag is not consulted, so the hand also appears while the action is off.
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
    // The button holds the mouse after a press, so the release arrives even when the pointer has
    // left; the rect test drops that case. The base handler is not called, as it could emit a
    // clicked() of its own.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        sendAction();
}

void QVSpeakButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Leading edge 37 inside (the image sits there), trailing edge 3 inside, centred vertically.
    const int h = m_titleTextField->sizeHint().height();
    // At 120 by 40 the title starts at 37 and is 80 wide, and the picture sits at (8, 8).
    m_titleTextField->setGeometry(37, (height() - h) / 2, qMax(0, width() - 40), h);
    m_imageView->move(kImageInset, (height() - kImageSide) / 2);
}
