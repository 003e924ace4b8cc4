/*
 * Turns Qt's show event into a fixed sequence of hooks and builds modal windows on it. A show made
 * by the program runs loadView, viewWillAppear, the base handler and then viewDidAppear. A
 * spontaneous show, which comes from the window system, skips the two appear hooks.
 */
#include "QVViewController.h"

#include <QShowEvent>

QVViewController::QVViewController(QWidget *parent) : QWidget(parent) {}

void QVViewController::loadView()
{
    if (m_viewLoaded)
        return;
    // Set before the hook runs, so a loadView call from inside viewDidLoad returns at once instead
    // of recursing.
    m_viewLoaded = true;
    viewDidLoad();
}

void QVViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
}

void QVViewController::showEvent(QShowEvent *event)
{
    loadView();
    if (!event->spontaneous())
        viewWillAppear();
    QWidget::showEvent(event);
    if (!event->spontaneous())
        viewDidAppear();
}

QVModalViewController::QVModalViewController(QWidget *parent) : QVViewController(parent) {}

void QVModalViewController::presentAsModalWindow(QWidget *presenter)
{
    // Titled and closable, neither minimisable nor resizable.
    setParent(presenter ? presenter->window() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(presenter ? Qt::WindowModal : Qt::ApplicationModal);
    // Changing the parent leaves a widget hidden, so this show is needed even if the controller
    // was visible before.
    show();
}

void QVModalViewController::dismiss()
{
    close();
}

void QVModalViewController::viewWillAppear()
{
    setWindowTitle(QString());
    setFixedSize(size().expandedTo(minimumSizeHint()));
    setContentsMargins(0, titleAreaHeight, 0, 0);
}

void QVModalViewController::viewDidAppear()
{
    // The controller itself takes the focus, so that activation hands it to no field.
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);
}
