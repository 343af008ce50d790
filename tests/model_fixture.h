// The start of every test that reads or writes the globals of the model or of
// the views: ResetModelState before (and after) it, so no test sees what
// another left behind, whatever order they run in. Tests of the built model
// build it in model coordinates (not centred) with the start-up sequence.
#pragma once

#include <gtest/gtest.h>

#include "pipeline/startup.h"

// Each test starts from the state before start-up and leaves its tables freed.
class ModelStateTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetModelState(); }
    void TearDown() override { ResetModelState(); }
};

// The tests of one suite read one model built with the ring pattern, built
// when the suite starts and released when it ends (a build costs as much as
// the rest of such a suite). Sharing is safe only while every test leaves the
// model as the build left it, so each test ends by comparing the whole model
// state with the state after the build: a test that changes the model
// restores it, or belongs in a ModelStateTest with a build of its own. The
// trace log is given back first, since a tracer that a test calls counts its
// calls there.
class BuiltModelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;
    // Takes the model as it is now as the suite's shared build, the state
    // every test must leave; for suites that build their own way.
    static void KeepSharedBuild();
};

// Resets the state and builds the model with `pattern`, in model coordinates,
// its independent traces on `lanes` threads.
void RebuildModel(int pattern, int lanes = 1);
// The same with BundlePattern 2 unless a model of pattern 2 is built already
// (since the last ResetModelState).
void BuildModelOnce();

// True when the two doubles have the same bits (so -0 differs from 0 and a NaN
// equals itself); for bit-for-bit comparisons.
bool SameBits(double a, double b);
