// A page of the settings window: made by class name (initFromXib) and given the settings
// controller as its delegate.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <functional>

// Main thread.
class QVSettingPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The settings controller; each page keeps the delegate interface of its own that the controller
    // implements.
    virtual void setSettingDelegate(QObject *controller) = 0;

protected:
    // Tells the delegate after the current event: the settings window replaces, and so deletes, the
    // page when it hears a check's result, which must not happen inside the page's own click.
    template<class Delegate> static void tellLater(Delegate *delegate, std::function<void(Delegate *)> call)
    {
        QObject *context = dynamic_cast<QObject *>(delegate);
        if (!context) {
            if (delegate)
                call(delegate);
            return;
        }
        QMetaObject::invokeMethod(
            context, [context, call] { call(dynamic_cast<Delegate *>(context)); }, Qt::QueuedConnection);
    }
};
