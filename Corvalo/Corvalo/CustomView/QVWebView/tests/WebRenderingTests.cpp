/*
 * Feeds renderer strings of software and hardware drivers to the check and expects only the
 * software ones to match.
 */
#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"

#include <gtest/gtest.h>

namespace {

TEST(WebRendering, OnlySoftwareRasterisersCountAsSoftware)
{
    // "Software Rasterizer" matches only if case is ignored, and "Mesa X11 swrast" only if the
    // name is searched for anywhere in the string.
    const struct
    {
        const char *renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        // Hardware drivers built on LLVM name it too.
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVIsSoftwareGLRenderer(QByteArray(c.renderer)), c.software) << c.renderer;
}

} // namespace
