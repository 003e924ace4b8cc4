/*
 * Points MachineProfile at folders instead of the real root, so results do not depend on the
 * machine running the tests. A stored laptop tree supplies realistic values, and temporary folders
 * supply the edge cases of a bad machine id and of no files at all.
 */
#include "Platform/MachineProfile/MachineProfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// MACHINE_FIXTURES has to be a string literal set by the build, since it is joined to the folder
// name at compile time.
const QString laptop = QStringLiteral(MACHINE_FIXTURES "/laptop");

TEST(MachineProfile, ReportCarriesTheLinuxValuesAsKeyValueLines)
{
    const QStringList lines = MachineProfile(laptop).hardwareReport().split(u'\n');
    const QStringList expected{
        u"      Model Name: ThinkPad X1 Carbon 6th"_s,
        u"      Model Identifier: 20KHCTO1WW"_s,
        u"      Processor Name: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"_s,
        u"      Processor Speed: 2.11 GHz"_s,
        u"      Number of Processors: 1"_s,
        u"      Total Number of Cores: 2"_s,
        u"      Memory: 16 GB"_s,
        u"      Hardware UUID: 3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4"_s,
        u"      System Version: Debian GNU/Linux 12 (bookworm)"_s,
        u"      Kernel Version: Linux 6.1.0-18-amd64"_s,
        u"      Computer Name: classroom-pc"_s,
    };
    // Compares whole lines including their indentation, but not their order.
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // No serial number file in the fixture: no line rather than an empty value.
    EXPECT_FALSE(lines.join(u'\n').contains(u"Serial Number"_s));
}

TEST(MachineProfile, HardwareUUIDNeedsThirtyTwoHexDigits)
{
    // The first case mixes letter case and ends in a newline, showing that the id is trimmed and
    // upper-cased before the check. The others are too short, hold a letter beyond f, or are
    // empty.
    const struct
    {
        QByteArray machineId;
        QString uuid;
    } cases[] = {
        {"0123456789abcdef0123456789ABCDEF\n", u"01234567-89AB-CDEF-0123-456789ABCDEF"_s},
        {"0123456789abcdef\n", QString()},
        {"0123456789abcdef0123456789abcdeg\n", QString()},
        {"", QString()},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        // Opening a file for writing does not create its folder. No firmware UUID exists below
        // this root, so the machine id is what gets tested.
        QDir(root.path()).mkpath(u"etc"_s);
        QFile file(root.filePath(u"etc/machine-id"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.machineId);
        // Flushes the text to disk before the profile opens the same file.
        file.close();
        EXPECT_EQ(MachineProfile(root.path()).hardwareUUID(), c.uuid) << c.machineId.toStdString();
    }
}

TEST(MachineProfile, ProcessorTicksFoldInterruptsIntoSystemAndWaitIntoIdle)
{
    const auto ticks = MachineProfile(laptop).processorTicks();
    ASSERT_TRUE(ticks.has_value());
    ASSERT_EQ(ticks->size(), 2u); // the aggregate "cpu" line is not a processor
    EXPECT_EQ((*ticks)[0].user, 10u);
    EXPECT_EQ((*ticks)[0].nice, 2u);
    EXPECT_EQ((*ticks)[0].system, 5u + 1u + 0u);
    EXPECT_EQ((*ticks)[0].idle, 100u + 1u);
    EXPECT_EQ((*ticks)[1].system, 10u + 0u + 1u); // steal time is not the machine's own
    EXPECT_EQ((*ticks)[1].idle, 200u + 2u);
}

TEST(MachineProfile, MissingFilesGiveNothing)
{
    QTemporaryDir empty;
    const MachineProfile profile(empty.path());
    EXPECT_FALSE(profile.processorTicks().has_value());
    EXPECT_TRUE(profile.hardwareUUID().isEmpty());
    // Looks for a colon followed by a space, because the headings remain in an empty report and
    // end in a bare colon.
    EXPECT_FALSE(profile.hardwareReport().contains(u": "_s));
}

} // namespace
