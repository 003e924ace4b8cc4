// The manager where it cannot photograph the screens (here the offscreen platform, as under
// Wayland): a capture never opens and nothing is posted.
#include "SnipManager.h"

#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace QVSnip;

TEST(SnipManager, OffX11ACaptureNeverOpensAndNothingIsPosted)
{
    SnipManager *manager = SnipManager::sharedInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SnipManager::sharedInstance(), manager);
    int posted = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QString(kNotifyCaptureEnd), nullptr, [&posted](const Notification &) { ++posted; });
    EXPECT_FALSE(canCaptureScreens());
    manager->startCapture();
    EXPECT_FALSE(manager->isWorking());
    EXPECT_TRUE(manager->windowControllerArray().isEmpty());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    manager->endCapture(image); // no capture open: the image is dropped
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 0);
    NotificationCenter::defaultCenter().removeObserver(token);
}
