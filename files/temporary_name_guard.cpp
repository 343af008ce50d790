// A few fixed slots that the signal handler reads without locks (unlinkat is
// async-signal-safe; the slot's name is written before its folder descriptor
// is published). The handlers are installed while any slot is in use and the
// previous actions put back when the last goes.
#include "files/temporary_name_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

namespace {

constexpr int kSlots = 16;
constexpr size_t kNameBytes = 64;

struct Slot {
    std::atomic<int> folder{-1};
    char name[kNameBytes];
};
Slot slots[kSlots];
std::atomic<bool> taken[kSlots];

// The signals whose default action ends the process and that can be caught.
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                            SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

std::mutex installation;
int users = 0;
struct sigaction previous[kSignalCount];
bool replaced[kSignalCount];

void RemoveNamesAndEnd(int signal) {
    for (Slot& s : slots) {
        const int folder = s.folder.load();
        if (folder >= 0) unlinkat(folder, s.name, 0);
    }
    // Then the default action, as if no handler had been there.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

void Install() {
    std::lock_guard<std::mutex> lock(installation);
    if (users++ > 0) return;
    for (int i = 0; i < kSignalCount; ++i) {
        replaced[i] = false;
        if (sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
        // An ignored signal ends nothing, and a program's own handler decides
        // for itself: only the default action is taken over.
        if ((previous[i].sa_flags & SA_SIGINFO) || previous[i].sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveNamesAndEnd;
        sigfillset(&ours.sa_mask);
        replaced[i] = sigaction(kSignals[i], &ours, nullptr) == 0;
    }
}

void Uninstall() {
    std::lock_guard<std::mutex> lock(installation);
    if (--users > 0) return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (replaced[i]) sigaction(kSignals[i], &previous[i], nullptr);
    }
}

}  // namespace

TemporaryNameGuard::TemporaryNameGuard(int folder, const char* name) : slot_(-1) {
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
        bool expected = false;
        if (taken[i].compare_exchange_strong(expected, true)) slot_ = i;
    }
    Install();
    if (slot_ < 0) return;  // more writers at once than slots: unguarded, never wrong
    std::strncpy(slots[slot_].name, name, kNameBytes - 1);
    slots[slot_].name[kNameBytes - 1] = '\0';
    slots[slot_].folder.store(folder);
}

void TemporaryNameGuard::Release() {
    if (slot_ < 0) return;
    slots[slot_].folder.store(-1);
    taken[slot_].store(false);
    slot_ = -1;
}

TemporaryNameGuard::~TemporaryNameGuard() {
    Release();
    Uninstall();
}
