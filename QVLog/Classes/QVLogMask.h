// Masking of credentials before they reach a log line: see QVLog::maskSecrets().
#pragma once

#include <QString>
#include <QStringList>

/// The keys whose values never reach a log line in the clear.
const QStringList &QVLogSecretKeys();
/// What a masked value shows.
inline QString QVLogMaskedValue()
{
    return QStringLiteral("******");
}
