// The pages as the settings window makes and hosts them.
#include "DeviceCheckFixture.h"

#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckPages.h"
#include "Corvalo/Setting/TestMIC/TestMICView.h"
#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"

#include "UIKit/NSView/NSView+WJCommon.h"

namespace {

using DeviceCheckPages = DeviceCheckTest;

} // namespace

TEST_F(DeviceCheckPages, theSettingsWindowMakesBothPagesByClassName)
{
    // Registration has to come before the pages are made, because they are looked up by class. The
    // services come from a function.
    registerDeviceCheckPages([this] { return services; });
    std::unique_ptr<TestSpeakerView> speaker(WJ::initFromXib<TestSpeakerView>());
    std::unique_ptr<TestMICView> microphone(WJ::initFromXib<TestMICView>());
    ASSERT_TRUE(speaker && microphone);
    // The settings controller hands itself over as the delegate of each page.
    struct Controller : QObject, TestSpeakerViewDelegate, TestMICViewDelegate
    {
        void testSpeakerCompleteWithTestType(qint64 type) override { results.append(type); }
        // Microphone results are raised by 10 so that one list shows the sender as well as the
        // order: 3 is the speaker's failure, 13 the microphone's.
        void testMICCompleteWithTestType(qint64 type) override { results.append(10 + type); }
        QList<qint64> results;
    } controller;
    speaker->setSettingDelegate(&controller);
    microphone->setSettingDelegate(&controller);
    settle();
    speaker->session().selectAction(101);
    microphone->session().can_t();
    // The results do not arrive inside the calls above. They need a turn of the event loop, which
    // settle gives.
    EXPECT_TRUE(controller.results.isEmpty());
    settle();
    EXPECT_EQ(controller.results, (QList<qint64>{3, 13}));
}
