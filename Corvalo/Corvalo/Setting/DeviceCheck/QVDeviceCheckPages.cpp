/*
 * Registers a factory per check page, each with its own copy of the services function, which must
 * stay callable for as long as pages can be made.
 */
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckPages.h"

#include "Corvalo/Setting/TestMIC/TestMICView.h"
#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"

#include "UIKit/NSView/NSView+WJCommon.h"

void registerDeviceCheckPages(std::function<QVDeviceCheckServices()> services)
{
    WJ::registerViewFactory(QStringLiteral("TestSpeakerView"),
                            [services] { return new TestSpeakerView(services()); });
    WJ::registerViewFactory(QStringLiteral("TestMICView"),
                            [services] { return new TestMICView(services()); });
}
