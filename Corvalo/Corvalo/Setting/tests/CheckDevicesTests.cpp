// Which devices the check pop-ups show and which one they select first.
#include "Corvalo/Setting/DeviceCheck/QVCheckDevices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(QVCheckDevices, theHiddenDeviceIsNeverShownAndRowsStayWithTheirDevices)
{
    const QList<QVCheckDevice> devices{
        {u"a"_s, u"Same"_s}, {u"pendrova16ch_UID"_s, u"Virtual"_s}, {u"b"_s, u"Same"_s}};
    const QList<QVCheckDevice> shown = QVCheckDevices::shown(devices);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].deviceId, u"a"_s);
    EXPECT_EQ(shown[1].deviceId, u"b"_s);
    EXPECT_EQ(QVCheckDevices::rowOf(shown, u"b"_s), 1);
    EXPECT_EQ(QVCheckDevices::rowOf(shown, u"pendrova16ch_UID"_s), -1);
    EXPECT_EQ(QVCheckDevices::rowOf(shown, QString()), -1);
}

TEST(QVCheckDevices, theLastMultiOutputDeviceWins)
{
    const QList<QVCheckDevice> shown{{u"a"_s, u"A"_s},
                                     {u"~:AMS2_StackedOutput:1"_s, u"Multi 1"_s},
                                     {u"c"_s, u"C"_s},
                                     {u"~:AMS2_StackedOutput:2"_s, u"Multi 2"_s}};
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown, 2), 3);
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown.mid(0, 1), 0), 0);
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown.mid(0, 1), -1), -1);
}
