// New UUID texts.
#pragma once

#include <QString>

namespace WJ {

// Any thread.

/// A new random UUID: 36 upper-case characters in groups of 8-4-4-4-12.
QString wj_UUID();

} // namespace WJ
