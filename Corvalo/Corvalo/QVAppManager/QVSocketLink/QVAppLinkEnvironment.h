// The links of the application: hosts and ports from the configuration, the user from QVApp.
#pragma once

#include "Corvalo/QVAppManager/QVSocketLink/QVLinkProfile.h"

#include <QString>

class QVApp;

// Main thread, once per link. `endpointKey` names the link's host in the endpoint table and its
// port under "linkPorts" ("IM", "PPT"); `defaultPort` serves when the configuration names none.
//
// QVApp's session and classroom fields belong to the main thread. Read there, the profile is
// taken from QVApp and kept; read on a link's thread, it is that kept copy (under a lock) with
// the open id read afresh, which QVApp guards itself.
QVLinkEnvironment QVAppLinkEnvironment(const QString &endpointKey, quint16 defaultPort);
// The same over another QVApp, which outlives the link (tests).
QVLinkEnvironment QVAppLinkEnvironment(const QString &endpointKey, quint16 defaultPort, QVApp &app);
