// An environment variable set for the life of a test object and given back after
// it. A program a later test starts must not find HOME or a sound server pointing
// at a folder that is gone: the sound client and openbox would make it again.
#pragma once

#include <cstdlib>
#include <string>

class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old, hadValue_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (hadValue_)
            setenv(name_, previous_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::string previous_;
    bool hadValue_ = false;
};
