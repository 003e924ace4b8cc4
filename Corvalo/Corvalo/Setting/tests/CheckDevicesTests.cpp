// Which devices the check pop-ups show and which one they select first.
#include "Corvalo/Setting/DeviceCheck/QVCheckDevices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Two devices share the name "Same", so the rows can be told apart only by id. With the middle
// device dropped, "b" moves from index 2 to row 1, and a row taken from the full list would point
// at the wrong device.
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
    // An empty id, as when no device is saved, matches no row.
    EXPECT_EQ(QVCheckDevices::rowOf(shown, QString()), -1);
}

TEST(QVCheckDevices, theLastMultiOutputDeviceWins)
{
    const QList<QVCheckDevice> shown{{u"a"_s, u"A"_s},
                                     {u"~:AMS2_StackedOutput:1"_s, u"Multi 1"_s},
                                     {u"c"_s, u"C"_s},
                                     {u"~:AMS2_StackedOutput:2"_s, u"Multi 2"_s}};
    // Row 2 goes in as the choice so far. Rows 1 and 3 are both multi-output devices and the later
    // one, 3, comes back.
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown, 2), 3);
    // With no multi-output device in the list the row passed in comes back unchanged, even when it
    // is -1 for no choice.
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown.mid(0, 1), 0), 0);
    EXPECT_EQ(QVCheckDevices::preferStackedOutput(shown.mid(0, 1), -1), -1);
}

TEST(QVCheckDevices, aCloudListsFirstEntryNamesTheCurrentDeviceAndIsNotShown)
{
    struct Case
    {
        QList<QVCheckDevice> devices;
        QString current;
        QStringList shownIds;
    };
    // In the second case the leading "b" only names the current device. It is taken off the front,
    // and the "b" further down stays as the real entry, which leaves a, b.
    const QList<Case> cases{
        {{}, QString(), {}},
        {{{u"b"_s, u"B"_s}, {u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}}, u"b"_s, {u"a"_s, u"b"_s}},
        // The hidden device as the current one names none, and is dropped further down too.
        {{{u"pendrova16ch_UID"_s, u"V"_s}, {u"a"_s, u"A"_s}, {u"pendrova16ch_UID"_s, u"V"_s}},
         QString(),
         {u"a"_s}},
    };
    for (const Case &c : cases) {
        const QVCheckDevices::CloudList list = QVCheckDevices::fromCloudList(c.devices);
        QStringList ids;
        for (const QVCheckDevice &device : list.shown)
            ids.append(device.deviceId);
        EXPECT_EQ(list.current, c.current);
        EXPECT_EQ(ids, c.shownIds);
    }
}

TEST(QVCheckDevices, aRowOutsideTheListNamesNoDevice)
{
    const QList<QVCheckDevice> shown{{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}};
    EXPECT_EQ(QVCheckDevices::at(shown, 1)->deviceId, u"b"_s);
    EXPECT_FALSE(QVCheckDevices::at(shown, -1));
    // Row 2 equals the size of the list, so it is the first row past the end.
    EXPECT_FALSE(QVCheckDevices::at(shown, 2));
    EXPECT_FALSE(QVCheckDevices::at({}, 0));
}
