// The settings pages' and the camera check's services over the program's shared objects, for
// registerSettingsPages at start-up.
#pragma once

#include "Corvalo/Setting/Pages/QVSettingsPages.h"
#include "Corvalo/Setting/TestCamera/TestCameraView.h"

// Main thread.
QVSettingsPageServices QVProductionSettingsPageServices();
TestCameraView::Services QVProductionCameraServices();
