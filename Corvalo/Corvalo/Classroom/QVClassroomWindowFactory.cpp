#include "QVClassroomWindowFactory.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/QVClassroomAssembly.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Services/QVClassroomRealServices.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

QWidget *QVMakeClassroomWindow()
{
    QVApp &app = QVApp::sharedApp();
    auto *services = new QVClassroomRealServices(app, IMManager::sharedIM(), PPTManager::sharedPPT(),
                                                 AVManager::sharedAV());
    auto *controller = new QVClassroomViewController(
        {app, services->services(), AVManager::sharedAV(), QVImageLoader::sharedLoader()});
    QVAssembleClassroom(*controller, QVProductionClassroomParts());
    QVInstallClassroomControls(*controller, AVManager::sharedAV());
    services->attach(controller->relay());
    // The services go after the controller's session and relay.
    QObject::connect(controller, &QObject::destroyed, [services] { delete services; });
    auto *window = new QVWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(controller->size());
    window->setContentController(controller);
    return window;
}
