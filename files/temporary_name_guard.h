// A named temporary file that a signal must not leave behind. While a guard
// lives, the terminating signals whose action is the default (SIGINT,
// SIGTERM, SIGHUP, ...) first remove the name, then end the process as they
// would have. The handler is process-wide, so it works whichever thread the
// signal reaches. SIGKILL cannot be caught: keep a guard's life to the few
// system calls that need the name.
#pragma once

class TemporaryNameGuard {
  public:
    // `folder` is an open descriptor of the folder that holds `name` (a short
    // name, copied); the guard neither owns nor closes it.
    TemporaryNameGuard(int folder, const char* name);
    ~TemporaryNameGuard();
    TemporaryNameGuard(const TemporaryNameGuard&) = delete;
    TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;
    // The name is gone (renamed into place or removed): nothing left to remove.
    void Release();

  private:
    int slot_;
};
