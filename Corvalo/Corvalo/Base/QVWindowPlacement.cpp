#include "QVWindowPlacement.h"

#include "QVWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The window manager's frame around a decorated window, as last measured; a window is placed by its
// frame, which is only known once the window manager has framed it.
QMargins &lastFrameMargins()
{
    static QMargins margins;
    return margins;
}

bool isFrameless(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// `frame` moved inside `area`, its top-left first.
QRect inside(QRect frame, const QRect &area)
{
    frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

// Once a decorated window is framed and exposed: measures its frame and centres it again by it.
class FrameCentring final : public QObject
{
public:
    FrameCentring(QWidget *window, const QRect &area) : QObject(window), m_window(window), m_area(area)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The native window exists from the show on; it is exposed once framed and mapped.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
            m_window->windowHandle()->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::Expose || !m_window || !m_window->windowHandle()->isExposed())
            return false;
        lastFrameMargins() = m_window->windowHandle()->frameMargins();
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(m_area.center());
        frame = inside(frame, m_area);
        if ((frame.topLeft() - m_window->frameGeometry().topLeft()).manhattanLength() > 1)
            m_window->move(frame.topLeft());
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QRect m_area;
};

} // namespace

QWidget *QVWindowPlacement::openerOf(const QWidget *window, const QWidget *presenter)
{
    const auto usable = [window](QWidget *candidate) {
        return candidate && candidate != window && candidate->isVisible() ? candidate : nullptr;
    };
    if (presenter)
        return presenter->window() != window ? presenter->window() : nullptr;
    if (window && window->parentWidget())
        return window->parentWidget()->window();
    if (QWidget *active = usable(QApplication::activeWindow()))
        return active;
    return usable(QVWindow::mainWindow());
}

QScreen *QVWindowPlacement::screenFor(const QWidget *opener)
{
    if (opener && opener->screen())
        return opener->screen();
    return QGuiApplication::primaryScreen();
}

void QVWindowPlacement::centreOnOpener(QWidget *window, const QWidget *opener)
{
    QScreen *screen = screenFor(opener);
    if (!window || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = isFrameless(window) ? QMargins() : lastFrameMargins();
    const QSize room = area.size().shrunkBy(margins);
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    QRect frame(QPoint(), window->size().grownBy(margins));
    frame.moveCenter(area.center());
    // A top-level window's position is its frame's.
    window->move(inside(frame, area).topLeft());
    if (!isFrameless(window))
        new FrameCentring(window, area);
}

void QVWindowPlacement::keepOnScreen(QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (!area.contains(window->frameGeometry())) {
        window->resize(window->size().boundedTo(area.size()).expandedTo(window->minimumSize()));
        window->move(inside(window->frameGeometry(), area).topLeft());
    }
}
