// The machine's identity: hardware UUID and serial number.
#pragma once

#include <optional>
#include <QString>

namespace WJ {

// Any thread. The files are read below `root` (tests pass a folder of fixtures).

/// The firmware's product UUID, else the machine id, as 36 upper-case characters; nullopt when
/// neither reads.
std::optional<QString> GetHardwareUUID(const QString &root = QStringLiteral("/"));
/// The firmware's product serial number; nullopt when it is missing or not readable (root-only).
std::optional<QString> GetHardwareSerialNumber(const QString &root = QStringLiteral("/"));

} // namespace WJ
