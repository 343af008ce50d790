// No window is ever made larger than the GL implementation can draw: the core clamps
// every side asked at creation to the largest viewport the backend reports (the fake
// backend claims 4096).
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/platform_fake_backend.h"

namespace {

LResult PlainProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

struct SizeCase {
    int askedWidth, askedHeight;
    int width, height;  // the client size the window gets
};

class WindowLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowLimit, EverySideIsClampedToTheLargestViewport) {
    static const bool registered =
        RegisterWindowClass(WindowClass{"LimitTest", PlainProcedure, 0, ""});
    ASSERT_TRUE(registered);
    const SizeCase c = GetParam();
    WindowHandle window = CreateWindow(0, "LimitTest", "Limit", StyleOverlappedWindow, 0, 0,
                                       c.askedWidth, c.askedHeight);
    ASSERT_NE(window, nullptr);
    Rect client{};
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLimit,
                         ::testing::Values(SizeCase{300, 200, 300, 200},
                                           SizeCase{4096, 4096, 4096, 4096},
                                           SizeCase{4097, 100, 4096, 100},
                                           SizeCase{100, 32767, 100, 4096},
                                           SizeCase{40000, 40000, 4096, 4096}));

TEST(WindowLimitValue, IsTheBackendsLargestViewport) {
    ASSERT_TRUE(CheckOpenGL());
    EXPECT_EQ(MaxWindowSide(), 4096);
}

}  // namespace
