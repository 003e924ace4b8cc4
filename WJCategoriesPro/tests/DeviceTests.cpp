/*
 * Checks how a hardware UUID and a serial number are found in system files below a given root
 * directory. Each test lays out its own small tree in a temporary directory, so results don't
 * depend on the machine it runs on.
 */
#include "Foundation/NSObject/NSObject+WJDevice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The QFile closes on return, so
// the content is written out before the test reads it.
void writeFile(const QTemporaryDir &root, const QString &path, const QByteArray &content)
{
    QDir(root.path()).mkpath(QFileInfo(path).path());
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(DeviceIdentity, FirmwareUuidThenMachineId)
{
    QTemporaryDir root;
    writeFile(root, u"etc/machine-id"_s, "0123456789abcdef0123456789abcdef\n");
    // The 32 digits are grouped 8-4-4-4-12 and put in upper case, and the line end is dropped.
    EXPECT_EQ(GetHardwareUUID(root.path()), u"01234567-89AB-CDEF-0123-456789ABCDEF"_s);

    // The machine id is still in place, so this shows that the firmware UUID takes precedence.
    writeFile(root, u"sys/class/dmi/id/product_uuid"_s, "4c4c4544-0042-3510-8052-b4c04f384d32\n");
    EXPECT_EQ(GetHardwareUUID(root.path()), u"4C4C4544-0042-3510-8052-B4C04F384D32"_s);

    // Anything that is no UUID is passed over.
    writeFile(root, u"sys/class/dmi/id/product_uuid"_s, "Not Settable\n");
    EXPECT_EQ(GetHardwareUUID(root.path()), u"01234567-89AB-CDEF-0123-456789ABCDEF"_s);
}

TEST(DeviceIdentity, SerialNumberFromFirmware)
{
    QTemporaryDir root;
    EXPECT_FALSE(GetHardwareSerialNumber(root.path()));
    EXPECT_FALSE(GetHardwareUUID(root.path()));
    writeFile(root, u"sys/class/dmi/id/product_serial"_s, "PF1ABCDE\n");
    EXPECT_EQ(GetHardwareSerialNumber(root.path()), u"PF1ABCDE"_s);
    // A file with nothing but white space counts as no serial number.
    writeFile(root, u"sys/class/dmi/id/product_serial"_s, " \n");
    EXPECT_FALSE(GetHardwareSerialNumber(root.path()));
}
