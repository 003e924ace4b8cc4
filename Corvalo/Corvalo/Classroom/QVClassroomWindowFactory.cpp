/*
 * Builds the classroom window in dependency order: the services, the controller over them, its
 * panels and controls, and last the window around it. The overload without arguments just supplies
 * the shared parts and media facade.
 */
#include "QVClassroomWindowFactory.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/QVClassroomAssembly.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Services/QVClassroomRealServices.h"
#include "Corvalo/CustomView/QVWebView/QVWebSurface.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"

QWidget *QVMakeClassroomWindow()
{
    return QVMakeClassroomWindow(QVProductionClassroomParts(), AVManager::sharedAV());
}

QWidget *QVMakeClassroomWindow(const QVClassroomParts &parts, AVManager &av)
{
    // Held by a plain pointer: QObject emits destroyed from its base destructor, after the
    // controller's own members are gone, so the services outlast them.
    auto *services = new QVClassroomRealServices(parts.app, parts.im, parts.ppt, av);
    auto *controller = new QVClassroomViewController({parts.app, services->services(), av, parts.loader});
    QVAssembleClassroom(*controller, parts);
    QVInstallClassroomControls(*controller, av);
    // The relay exists once the controller is built, so attaching cannot come earlier.
    services->attach(controller->relay());
    // The services go after the controller's session and relay.
    QObject::connect(controller, &QObject::destroyed, [services] { delete services; });
    auto *window = new QVWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(controller->size());
    window->setContentController(controller);
    // The stage makes its web view on first use, while the window is shown.
    QVPrepareWebSurface(window);
    return window;
}
