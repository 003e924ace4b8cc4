// Internal: MD2 (RFC 1319), which OpenSSL no longer carries.
#pragma once

#include <QByteArray>

namespace WJ::Internal {

// Any thread.
QByteArray md2Digest(const QByteArray &data);

} // namespace WJ::Internal
