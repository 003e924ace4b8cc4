/*
 * Assembles the timetable's window: the controller goes in as content first, then the web surface
 * is prepared on the filled window, which the caller receives.
 */
#include "Corvalo/Login/QVTimetableWindow.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/CustomView/QVWebView/QVWebSurface.h"
#include "Corvalo/Login/QVTimetableViewController.h"

QWidget *QVMakeTimetableWindow(QVApp &app, IMManager &link, QVImageLoader &images)
{
    auto *window = new QVWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setContentController(new QVTimetableViewController(app, link, images));
    QVPrepareWebSurface(window);
    return window;
}
