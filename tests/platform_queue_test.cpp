// The shared core of the windowing layer on a fake backend: message order of post and
// send, the quit code, a get that waits for a post from another thread, creation and
// destruction semantics, the paints a modal loop sends, menus as data, pixel-format
// failure injection.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {
struct Seen {
    unsigned message;
    WParam wParam;
    LParam lParam;
};
// Global because a window procedure gets no context pointer; each test clears it when it wants to
// look at a fresh stretch of messages.
std::vector<Seen> seen;
// How many destroy messages are answered with renewed requests. Set to 1, the first MsgDestroy
// finds 1 > 0 and asks again, while a second would find 0 and stop, so even a core that repeated
// the message could not recurse without end.
int destroyRequestsInside = 0;

LResult RecordingProcedure(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    // Recorded before anything else, so nested messages appear after the one that caused them.
    seen.push_back(Seen{message, wParam, lParam});
    if (message == MsgDestroy && destroyRequestsInside-- > 0) {
        // A procedure that asks again for the destruction it is inside of.
        DestroyWindow(window);
        SendMessage(window, MsgClose, 0, 0);
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

class PlatformQueue : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registering a name twice returns false, so the static keeps the first result for all
        // later tests of this fixture.
        static bool registered =
            RegisterWindowClass(WindowClass{"QueueTest", RecordingProcedure, 0, ""});
        ASSERT_TRUE(registered);
        seen.clear();
        // The lower-case name is deliberate: it finds the class registered as "QueueTest".
        window = CreateWindow(0, "queuetest", "Queue", StyleOverlappedWindow, 0, 0, 300, 200);
        ASSERT_NE(window, nullptr);
        // Drops the messages of creation, so a test sees only what it causes itself.
        seen.clear();
    }
    void TearDown() override {
        // Some tests have already destroyed the window, so this must tolerate a dead handle.
        DestroyWindow(window);
        WindowMessage drain{};
        // The queue outlives a test. Without draining it, a leftover such as the 'm' behind the
        // quit message would turn up in the next one.
        while (PeekMessage(drain)) {}
    }
    WindowHandle window = nullptr;
};
}  // namespace

TEST_F(PlatformQueue, SendRunsAtOncePostWaitsForDispatch) {
    PostMessage(window, MsgCommand, 1, 0);
    SendMessage(window, MsgCommand, 2, 0);
    // Only the sent message has reached the procedure, though it was issued second. Fatal because
    // seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 2u);
    WindowMessage message{};
    ASSERT_TRUE(GetMessage(message));
    DispatchMessage(message);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].wParam, 1u);
}

TEST_F(PlatformQueue, MessagesComeOutInPostOrderAndQuitCarriesItsCode) {
    PostMessage(window, MsgChar, 'M', 0);
    PostQuitMessage(7);
    PostMessage(window, MsgChar, 'm', 0);
    WindowMessage message{};
    ASSERT_TRUE(GetMessage(message));
    EXPECT_EQ(message.message, unsigned(MsgChar));
    EXPECT_EQ(message.wParam, WParam('M'));
    // The quit message keeps its place in the post order: it comes out ahead of the 'm' posted
    // after it. The false result ends a message loop, yet the message is filled in and carries the
    // 7.
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.message, unsigned(MsgQuit));
    EXPECT_EQ(int(message.wParam), 7);
}

TEST_F(PlatformQueue, GetWaitsUntilAnotherThreadPosts) {
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        // The pause gives the main thread time to be waiting inside GetMessage when the post
        // comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the post, so a GetMessage that returns with the message must find it true;
        // one that returned without waiting would find it false.
        posted = true;
        PostMessage(window, MsgCommand, 42, 0);
    });
    WindowMessage message{};
    ASSERT_TRUE(GetMessage(message));
    EXPECT_TRUE(posted.load());
    EXPECT_EQ(message.wParam, 42u);
    // The thread refers to locals of this test and must have ended before they go.
    poster.join();
}

TEST_F(PlatformQueue, CreationSendsCreateBeforeReturningThenSizeWhenVisible) {
    seen.clear();
    WindowHandle shown = CreateWindow(ExStyleTopmost, "QueueTest", "Shown",
                                      StyleVisible | StyleOverlappedWindow, 10, 20, 400, 300);
    // No message was dispatched here, so both arrived as direct sends from inside CreateWindow.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, unsigned(MsgCreate));
    EXPECT_EQ(seen[1].message, unsigned(MsgSize));
    EXPECT_EQ(seen[1].wParam, WParam(SizeRestored));
    // The width is in the low half and the height in the high half. The fake backend reports the
    // window's own size as the client size, so nothing is taken off for borders or a menu.
    EXPECT_EQ(LowWord(seen[1].lParam), 400u);
    EXPECT_EQ(HighWord(seen[1].lParam), 300u);
    Rect client{};
    ASSERT_TRUE(GetClientRect(shown, client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    // Showing again with an unchanged size sends nothing.
    seen.clear();
    ShowWindow(shown);
    EXPECT_TRUE(seen.empty());
    DestroyWindow(shown);
}

TEST_F(PlatformQueue, CloseDestroysOnceEvenWhenTheProcedureAsksAgain) {
    // MsgClose reaches the default procedure, which destroys the window. The first MsgDestroy
    // lowers the counter to 0 and, still inside it, calls DestroyWindow and sends MsgClose again;
    // neither may produce a second MsgDestroy.
    destroyRequestsInside = 1;
    SendMessage(window, MsgClose, 0, 0);
    int destroys = 0;
    for (const Seen& s : seen) destroys += s.message == MsgDestroy;
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(IsWindow(window));
    // A destroyed window takes no more messages, and its queued ones are gone.
    EXPECT_FALSE(PostMessage(window, MsgCommand, 1, 0));
    EXPECT_EQ(SendMessage(window, MsgCommand, 1, 0), 0);
    WindowMessage message{};
    // An empty queue shows that the rejected post left nothing behind.
    EXPECT_FALSE(PeekMessage(message));
}

TEST_F(PlatformQueue, MessagesQueuedForAWindowAreDroppedWhenItIsDestroyed) {
    PostMessage(window, MsgCommand, 255, 0);
    DestroyWindow(window);
    WindowMessage message{};
    EXPECT_FALSE(PeekMessage(message));
}

// What a modal dialog's loop does for the windows behind it: the queued paint goes
// out at once, the rest waits in its order, and the window can be exposed again.
TEST_F(PlatformQueue, QueuedPaintsAreSentAheadOfTheRestWhichKeepsItsOrder) {
    PostMessage(window, MsgChar, 'a', 0);
    InputMessage(window, MsgPaint, 0, 0);
    PostMessage(window, MsgCommand, 5, 0);
    InputMessage(window, MsgPaint, 0, 0);  // one paint pending per window: dropped
    // The queue now holds the character, one paint and the command. Only the paint goes to the
    // procedure, at once, and the other two stay queued.
    DispatchQueuedPaints();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, unsigned(MsgPaint));
    // Only the redraw flag of the answer is looked at. Were it still set, the next paint would be
    // dropped as a duplicate and the window would stay undrawn.
    EXPECT_FALSE(PeekQueuedFor(window, 999).redraw) << "the paint is still counted as queued";
    InputMessage(window, MsgPaint, 0, 0);  // exposed again: queued behind the rest
    // The character and the command keep their post order, and the new paint comes last because it
    // was queued after them.
    const unsigned expected[] = {MsgChar, MsgCommand, MsgPaint};
    for (unsigned message : expected) {
        WindowMessage next{};
        ASSERT_TRUE(PeekMessage(next));
        EXPECT_EQ(next.message, message);
    }
    WindowMessage none{};
    EXPECT_FALSE(PeekMessage(none));
}

TEST(PlatformPackingOf, LParamHalvesAreUnsigned16Bit) {
    // 65535 is the largest value a half can hold; read as a signed 16-bit number it would come
    // back as -1.
    const LParam packed = MakeLParam(1000, 65535);
    EXPECT_EQ(LowWord(packed), 1000u);
    EXPECT_EQ(HighWord(packed), 65535u);
}

TEST(PlatformMenus, DescriptionsAreFoundByNameWhateverTheCase) {
    RegisterMenu(MenuDescription{
        "F1SpotDiagram",
        {MenuPopup{"File", {MenuItem{"Print", 0}, MenuSeparator(), MenuItem{"Close", 4}}}}});
    const MenuDescription* menu = FindMenu("F1SPOTDIAGRAM");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popups.size(), 1u);
    const std::vector<MenuItem>& items = menu->popups[0].items;
    // A separator counts as an item, so "Close" has index 2 while its command is 4: position and
    // command are independent.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Print");
    EXPECT_TRUE(items[1].separator);
    EXPECT_EQ(items[2].text, "Close");
    EXPECT_EQ(items[2].command, 4);
    EXPECT_EQ(FindMenu("NoSuchMenu"), nullptr);
}

TEST(PlatformClasses, ANameIsRegisteredOnce) {
    EXPECT_TRUE(RegisterWindowClass(WindowClass{"Twice", RecordingProcedure, 0, ""}));
    // The names differ only in case, and that is already a duplicate.
    EXPECT_FALSE(RegisterWindowClass(WindowClass{"TWICE", RecordingProcedure, 0, ""}));
    EXPECT_EQ(CreateWindow(0, "NotRegistered", "x", 0, 0, 0, 10, 10), nullptr);
}

TEST(PlatformPixelFormat, InjectedFailuresHitChooseOrSetOnly) {
    static bool registered =
        RegisterWindowClass(WindowClass{"FormatTest", DefaultWindowProcedure, 0, ""});
    ASSERT_TRUE(registered);
    WindowHandle window = CreateWindow(0, "FormatTest", "Format", 0, 0, 0, 64, 64);
    DeviceContext dc = GetDC(window);
    // The pixel type is left at its default, which must be the RGBA one, since the fake backend
    // accepts no other.
    PixelFormatDescriptor descriptor;
    descriptor.flags =
        PixelDrawToWindow | PixelSupportOpenGL | PixelDoubleBuffer | PixelSwapExchange;
    descriptor.colorBits = 32;
    descriptor.redBits = descriptor.greenBits = descriptor.blueBits = descriptor.alphaBits = 8;
    descriptor.accumBits = 64;
    descriptor.depthBits = 16;
    struct Case {
        PixelFormatFailure failure;
        bool chooses;
        bool sets;
    };
    // Each injected failure may affect its own call only: the columns are the failure, whether
    // choosing works and whether setting works.
    const Case cases[] = {{PixelFormatFailure::None, true, true},
                          {PixelFormatFailure::Choose, false, true},
                          {PixelFormatFailure::Set, true, false}};
    for (const Case& c : cases) {
        InjectPixelFormatFailure(c.failure);
        EXPECT_EQ(ChoosePixelFormat(dc, descriptor) != 0, c.chooses);
        // Passes format 1 directly instead of the chosen one, so setting is tested even in the row
        // where choosing fails.
        EXPECT_EQ(SetPixelFormat(dc, 1, descriptor), c.sets);
    }
    // Cleared before the last checks, so that the 0 from ChoosePixelFormat below comes from the
    // released device context, and so that later tests start without a failure.
    InjectPixelFormatFailure(PixelFormatFailure::None);
    EXPECT_TRUE(ReleaseDC(window, dc));
    EXPECT_FALSE(ReleaseDC(window, dc)) << "a device context is released once";
    EXPECT_EQ(ChoosePixelFormat(dc, descriptor), 0) << "a released device context serves nothing";
    DestroyWindow(window);
}
