// The classroom session over the classroom's recording fakes, with the controls on top, and
// helpers to press widgets with real events in their own coordinates.
#pragma once

#include "ClassroomFakes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace controlstest {

inline void press(QWidget *widget, QPointF at, QEvent::Type type = QEvent::MouseButtonPress,
                  Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void move(QWidget *widget, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A plain wheel step (angle delta) or a gesture step (pixel delta with a phase).
inline void wheel(QWidget *widget, int delta, bool gesture = false)
{
    const QPointF at(10, 50);
    QWheelEvent event(at, widget->mapToGlobal(at), gesture ? QPoint(0, delta) : QPoint(),
                      gesture ? QPoint() : QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      gesture ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Makes `widget`'s window the active one (hover areas report only then).
inline void activate(QWidget *widget)
{
    widget->window()->show();
    widget->window()->activateWindow();
    QApplication::setActiveWindow(widget->window());
    (void)QTest::qWaitForWindowActive(widget->window(), 500);
}

} // namespace controlstest
