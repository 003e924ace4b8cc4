// Device-token text of byte data.
#pragma once

#include <QByteArray>
#include <QString>

namespace WJ {

// Any thread.

/// Lower-case hexadecimal, two digits a byte, no separators.
QString wj_APNSToken(const QByteArray &data);

} // namespace WJ
