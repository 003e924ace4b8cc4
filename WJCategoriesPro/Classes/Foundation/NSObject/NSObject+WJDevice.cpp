/*
 * Reads the machine's identity through a MachineProfile built anew from the given root on each
 * call, and turns an empty string into nullopt, so callers never receive an empty identifier.
 */
#include "Foundation/NSObject/NSObject+WJDevice.h"

#include "Platform/MachineProfile/MachineProfile.h"

namespace WJ {
namespace {

std::optional<QString> present(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> GetHardwareUUID(const QString &root)
{
    return present(MachineProfile(root).hardwareUUID());
}

std::optional<QString> GetHardwareSerialNumber(const QString &root)
{
    return present(MachineProfile(root).serialNumber());
}

} // namespace WJ
