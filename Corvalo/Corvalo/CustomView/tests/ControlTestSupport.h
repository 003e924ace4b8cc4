// Shared pieces of the control tests: a key window to host controls, hover and click events sent
// straight to a control, the abnormal state set for one scope, and pixels of a rendered control.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ControlTest {

// A shown, active top-level window: hover areas that follow the key window report in it.
class KeyWindow : public QWidget
{
public:
    KeyWindow()
    {
        resize(600, 400);
        show();
        activateWindow();
        QApplication::setActiveWindow(this);
        activated = QTest::qWaitForWindowActive(this);
    }
    bool activated = false;
};

inline void sendEnter(QWidget *control, QPointF at = QPointF(2, 2))
{
    QEnterEvent event(at, control->mapTo(control->window(), at), control->mapToGlobal(at));
    QCoreApplication::sendEvent(control, &event);
}

inline void sendLeave(QWidget *control)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control, &event);
}

inline void sendMouse(QWidget *control, QEvent::Type type, QPointF at,
                      Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, control->mapTo(control->window(), at), control->mapToGlobal(at), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control, &event);
}

inline void press(QWidget *control, QPointF at = QPointF(2, 2))
{
    sendMouse(control, QEvent::MouseButtonPress, at);
}

inline void release(QWidget *control, QPointF at = QPointF(2, 2))
{
    sendMouse(control, QEvent::MouseButtonRelease, at);
}

inline void click(QWidget *control, QPointF at = QPointF(2, 2))
{
    press(control, at);
    release(control, at);
}

// QVApp's abnormal state for the life of the object; restored afterwards.
class ScopedAbnormal
{
public:
    explicit ScopedAbnormal(bool abnormal) : m_before(QVApp::sharedApp().isAbnormal())
    {
        QVApp::sharedApp().setIsAbnormal(abnormal);
    }
    ~ScopedAbnormal() { QVApp::sharedApp().setIsAbnormal(m_before); }

private:
    bool m_before;
};

inline Qt::CursorShape cursorOf(const QWidget *control)
{
    return control->cursor().shape();
}

// The control as drawn by itself and its children (no window background), one pixel per point.
inline QImage render(QWidget *control)
{
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Colours compared per channel with a small tolerance for antialiasing and rounding.
inline ::testing::AssertionResult sameColor(const QColor &actual, const QColor &expected, int tolerance = 3)
{
    if (qAbs(actual.red() - expected.red()) <= tolerance &&
        qAbs(actual.green() - expected.green()) <= tolerance &&
        qAbs(actual.blue() - expected.blue()) <= tolerance &&
        qAbs(actual.alpha() - expected.alpha()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.name(QColor::HexArgb).toStdString()
                                         << " is not " << expected.name(QColor::HexArgb).toStdString();
}

inline QColor pixelAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace ControlTest
