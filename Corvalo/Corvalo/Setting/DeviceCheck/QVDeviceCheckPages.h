// Registers the speaker and microphone check pages with the view registry, so that the settings
// window makes them by class name.
#pragma once

#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"

#include <functional>

// Main thread. The services are taken when a page is made, so that registering at start-up makes
// no media facade yet.
void registerDeviceCheckPages(
    std::function<QVDeviceCheckServices()> services = &QVDeviceCheckServices::standard);
