// The shared set-up of the window tests: the headless platform, a 1280 x 1024
// screen and one main window whose creation builds the optical model (a few
// seconds, so once per test binary), plus helpers to pump and inspect messages.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

// Creates the main window on first use; later calls return at once.
void EnsureMainWindow();

// Dispatches every queued message; returns how many quit messages it met
// (they end no loop here, the tests look at them instead).
int PumpMessages();

// Removes every queued message without dispatching it and returns them.
std::vector<WindowMessage> TakeQueuedMessages();
// How many IDM_REDRAW commands for `window` are in `messages`.
int CountRedraws(const std::vector<WindowMessage>& messages, WindowHandle window);

// Sends a message as the platform would deliver it from the user.
void SendKey(WindowHandle window, unsigned key);
void SendChar(WindowHandle window, unsigned character);
void SendCommand(WindowHandle window, unsigned command);

// The main window's last drawn picture, and whether two pictures are the same.
WindowPixels MainPicture();
bool SamePicture(const WindowPixels& a, const WindowPixels& b);

class MainWindowFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureMainWindow(); }
    void SetUp() override { PumpMessages(); }
};
