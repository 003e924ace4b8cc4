// Internal: UTF-8 of a text that may hold unpaired surrogates.
#pragma once

#include <QByteArray>
#include <QStringView>

namespace WJ::Internal {

// Any thread. Each unpaired surrogate becomes U+FFFD.
QByteArray utf8Lossy(QStringView text);

} // namespace WJ::Internal
