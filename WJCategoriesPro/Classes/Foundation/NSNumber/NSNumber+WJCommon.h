// Numbers from text.
#pragma once

#include <QLocale>
#include <QStringView>
#include <QVariant>

namespace WJ {

// Any thread.

/// The number written in the text, as a bool, qint64 or double QVariant; an invalid QVariant for none.
/// The trimmed, lower-cased text "true"/"yes" and "false"/"no" give booleans and "nil", "null",
/// "<null>" give none; "0x" and "-0x" read up to 32 bits of hexadecimal (saturating). Anything else
/// is read whole as a decimal number of `locale` (its decimal and grouping separators).
QVariant wj_numberWithString(QStringView text, const QLocale &locale = QLocale());

} // namespace WJ
