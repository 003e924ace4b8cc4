#pragma once

#include <QByteArray>

namespace privatenet {
// Whether this process runs in its own network namespace with loopback up.
bool isPrivate();
bool writeSysctl(const char *path, const QByteArray &value);
} // namespace privatenet

#define REQUIRE_PRIVATE_NETWORK()                                                                            \
    if (!privatenet::isPrivate())                                                                            \
    GTEST_SKIP() << "needs root for a private network namespace"
