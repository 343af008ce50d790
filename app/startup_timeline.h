// Marks of the viewer's start-up, for the first-frame benchmark: the time on
// the monotonic clock at which each step is first reached. With
// CATOPTRIX_STARTUP_TIMELINE naming a file, the marks are written there, one
// "step nanoseconds" line each, once the first frame has been swapped; without
// it nothing is written. Marking is cheap and safe from any thread.
#pragma once

enum class StartupStep {
    Main,           // main() entered
    ModelStarted,   // the model build began (early or at window creation)
    ModelBuilt,     // the model build ended
    Platform,       // the platform (Qt) is up
    ModelWait,      // the main window's creation asks for the model
    WindowCreated,  // CreateWindow returned
    WindowShown,    // ShowWindow and UpdateWindow returned
    GLContext,      // the main window's GL context exists
    FirstFrame,     // the first frame's buffers were swapped
};
constexpr int kStartupStepCount = 9;

// Reads CATOPTRIX_STARTUP_TIMELINE; until then marks are kept but not written.
void StartStartupTimeline();
void MarkStartupStep(StartupStep step);
// After the first frame: writes the marks to the file, once.
void WriteStartupTimeline();
