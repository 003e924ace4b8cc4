#include "ClassroomShellServices.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/QVAppManager/QVNetwork/QVReachability.h"

void ClassroomShellServices::installSessionKeeper(QVApp &app)
{
    app.setSessionKeeper(&QVNetwork::sessionKeeper());
}

// A manager that was never made has no room to leave and no link to end: it is not made only to quit.
void ClassroomShellServices::leaveChannelAndDestroy()
{
    if (AVManager::isShared())
        AVManager::sharedAV().leaveChannelAndDestroy();
}

void ClassroomShellServices::quitMessagingLink()
{
    if (IMManager::isShared())
        IMManager::sharedIM().quit();
}

void ClassroomShellServices::quitWhiteboardLink()
{
    if (PPTManager::isShared())
        PPTManager::sharedPPT().quit();
}

void ClassroomShellServices::layingEggs(const QString &event)
{
    QVNetwork::layingEggs(event);
}

void ClassroomShellServices::getInternetIP()
{
    QVNetwork::getInternetIP();
}

void ClassroomShellServices::startReachabilityMonitoring()
{
    QVReachability::sharedManager().startMonitoring();
}
