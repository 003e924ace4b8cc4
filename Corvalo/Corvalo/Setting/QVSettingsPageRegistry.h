// Registers the settings window's pages by class name with the view registry, so that the window
// makes them with initFromXib. The services are taken when a page is made.
#pragma once

#include "Corvalo/Setting/Pages/QVSettingsPages.h"
#include "Corvalo/Setting/TestCamera/TestCameraView.h"

#include <functional>

// Main thread.
void registerSettingsPages(std::function<QVSettingsPageServices()> pages,
                           std::function<TestCameraView::Services()> camera);
