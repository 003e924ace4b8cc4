// The version check as a menu action: asks the version service and shows its offer in an update
// window over the main window, without comparing versions or reading the ignored one.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QObject>

#include <functional>

class QVApp;
class QVUpdateServices;

// Main thread.
class QVUpdater : public QObject
{
    Q_OBJECT

public:
    // The version request; QVNetwork::updateWithSuccess unless a test gives another.
    using Check = std::function<void(QVSuccessBlock, QVFailureBlock)>;
    QVUpdater(QVApp &app, QVUpdateServices &services, Check check = nullptr, QObject *parent = nullptr);

    void checkForUpdates();

private:
    QVApp &m_app;
    QVUpdateServices &m_services;
    Check m_check;
};
