// Faults of the environment met by the spot windows on the headless platform:
// a pixel format that cannot be chosen or set when a spot window opens shows
// one box captioned "Error" and asks the loop to end with code 0; the window's
// handlers finish, nothing is drawn without a format, and the program stays
// sound until the loop ends.
#include "app/app_state.h"
#include "app/main_context.h"
#include "app/spot_window.h"
#include "tests/app_fixture.h"

namespace {

struct FailureCase {
    PixelFormatFailure failure;
    const char* text;
};
const FailureCase kFailures[] = {{PixelFormatFailure::Choose, "ChoosePixelFormat failed"},
                                 {PixelFormatFailure::Set, "SetPixelFormat failed"}};

struct KindCase {
    unsigned command;
    WindowHandle* handle;
    const char* name;
};
const KindCase kKinds[] = {{IDM_F1SPOT, &F1SpotWindow, "F1"}, {IDM_F2SPOT, &F2SpotWindow, "F2"}};

class SpotPixelFormatFailure : public MainWindowFixture {
  protected:
    void TearDown() override { InjectPixelFormatFailure(PixelFormatFailure::None); }
};

TEST_F(SpotPixelFormatFailure, ShowsOneErrorBoxAndAsksTheLoopToEndWithZero) {
    for (const FailureCase& f : kFailures) {
        for (const KindCase& k : kKinds) {
            SCOPED_TRACE(std::string(k.name) + ": " + f.text);
            ClearRecordedMessageBoxes();
            const long swaps = CountPlatformResources().swaps;
            InjectPixelFormatFailure(f.failure);
            SendCommand(MainWindow, k.command);
            InjectPixelFormatFailure(PixelFormatFailure::None);
            const std::vector<WindowMessage> queued = TakeQueuedMessages();
            int quits = 0;
            for (const WindowMessage& m : queued)
                if (m.message == MsgQuit) {
                    ++quits;
                    EXPECT_EQ(m.wParam, 0u);
                }
            EXPECT_GE(quits, 1);
            const std::vector<MessageBoxRecord> boxes = RecordedMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, f.text);
            EXPECT_EQ(boxes[0].caption, "Error");
            // Nothing was drawn on a surface without a format.
            EXPECT_EQ(CountPlatformResources().swaps, swaps);
            // The window can be closed as any other, and the program goes on sound.
            ASSERT_TRUE(IsWindow(*k.handle));
            SendCommand(*k.handle, IDM_CLOSE);
            PumpMessages();
            EXPECT_EQ(*k.handle, nullptr);
            EXPECT_TRUE(ModelAlive);
        }
    }
}

}  // namespace
