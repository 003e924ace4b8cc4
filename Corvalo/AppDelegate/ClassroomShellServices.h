// The shell's services on the real media facade, links and HTTP client.
#pragma once

#include "ShellServices.h"

// Main thread.
class ClassroomShellServices final : public QVShellServices
{
public:
    void installSessionKeeper(QVApp &app) override;
    void leaveChannelAndDestroy() override;
    void quitMessagingLink() override;
    void quitWhiteboardLink() override;
    void layingEggs(const QString &event) override;
    void getInternetIP() override;
    void startReachabilityMonitoring() override;
};
