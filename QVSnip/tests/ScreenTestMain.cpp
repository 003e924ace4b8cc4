// Entry of the two-screen capture tests: Qt runs on the xcb platform against the Xorg server with
// two outputs. Listing the cases needs no server.
#include "SnipXServer.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    SnipXServer server;
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "No two-screen X server: see QVSnip/tests/xorg-two-screens.sh\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
