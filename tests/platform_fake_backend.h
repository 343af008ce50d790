// What the fake backend of the core's tests reports about itself.
#pragma once

// The largest viewport side the fake backend's GL claims.
constexpr int FakeMaxViewportSide = 4096;
