/*
 * Gives QVApp made-up machine data and checks what it reports: a parsed hardware report, the
 * system version and model, and the processor load. The parser takes its text directly; the other
 * tests write files under machineRoot(), from where QVApp reads them. The load samples build on
 * one another, because cpuUsage() normally measures from its previous call.
 */
#include "QVAppFixture.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

// Headings and Empty Value have nothing after the colon and are dropped. Boot Time and Address,
// which hold more than one colon, are left out too.
TEST(QVAppDeviceInfo, ParsesKeyValueLines)
{
    const QString report = uR"(Hardware:

    Hardware Overview:

      Model Name:   ThinkPad X1  
      Model Identifier: 20KHCTO1WW
      Memory: 16 GB
      Memory: 8 GB
      Empty Value:    
      Boot Time: 12:03
      Address: fe80::1
Software:
      System Version: Debian GNU/Linux 12 (bookworm)
)"_s;
    const QMap<QString, QString> info = QVApp::parseDeviceInfo(report);
    const QMap<QString, QString> expected{
        {u"Model Name"_s, u"ThinkPad X1"_s},
        {u"Model Identifier"_s, u"20KHCTO1WW"_s},
        {u"Memory"_s, u"16 GB"_s}, // the topmost of repeated keys
        {u"System Version"_s, u"Debian GNU/Linux 12 (bookworm)"_s},
    };
    EXPECT_EQ(info, expected);
}

TEST_F(QVAppTest, DescribesTheMachineFromItsProfile)
{
    writeMachineFile(u"etc/os-release"_s, "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    QDir(machineRoot()).mkpath(u"sys/class/dmi/id"_s);
    writeMachineFile(u"sys/class/dmi/id/product_name"_s, "20KHCTO1WW\n");
    EXPECT_EQ(app().systemVersion(), u"Debian GNU/Linux 12 (bookworm)"_s);
    EXPECT_EQ(app().deviceModel(), u"20KHCTO1WW"_s);

    restart();
    QFile::remove(QDir(machineRoot()).filePath(u"etc/os-release"_s));
    // Without os-release the name falls back to what Qt reports for the real system.
    EXPECT_EQ(app().systemVersion(), QSysInfo::prettyProductName());
}

// Load is busy ticks over all ticks, averaged over the processors. In the second sample cpu0
// gained 50 user and 50 idle ticks, so 0.5, and cpu1 only idle ones, so 0, which averages to 0.25.
// A restart() between samples would lose the previous counts.
TEST_F(QVAppTest, CpuUsageSinceBootThenSinceThePreviousCall)
{
    // cpuN user nice system idle iowait irq softirq
    const struct
    {
        const char *stat;
        double load;
    } samples[] = {
        {"cpu0 30 0 10 60 0 0 0\ncpu1 10 0 0 90 0 0 0\n", (0.4 + 0.1) / 2}, // since boot
        {"cpu0 80 0 10 110 0 0 0\ncpu1 10 0 0 190 0 0 0\n", (0.5 + 0.0) / 2},
        {"cpu0 80 0 10 110 0 0 0\ncpu1 10 0 0 190 0 0 0\n", 0.0}, // no tick moved: idle, not NaN
        {"cpu0 80 10 30 110 0 0 0\ncpu1 10 0 0 190 0 0 0\n", (1.0 + 0.0) / 2},
        {"cpu0 1 1 1 1 0 0 0\n", 0.75}, // one processor less: counts since boot again
    };
    for (const auto &s : samples) {
        writeMachineFile(u"proc/stat"_s, s.stat);
        EXPECT_DOUBLE_EQ(app().cpuUsage(), s.load) << s.stat;
    }
    QFile::remove(QDir(machineRoot()).filePath(u"proc/stat"_s));
    EXPECT_EQ(app().cpuUsage(), 0.0);
}

} // namespace
