// The model build's worker threads: one pool for the whole run, created on
// first use and grown on demand, its threads asleep on a condition variable
// between jobs (they never spin). One job runs at a time.
#pragma once

#include <functional>

// Runs work(item, lane) for every item in 0..count-1 on `lanes` threads: the
// calling thread is lane 0, pool threads are lanes 1..lanes-1. Items are
// handed out in increasing order as lanes come free, so a lane's items
// increase too. Returns when every item is done. With lanes <= 1 (or a
// single item) everything runs on the caller, in order.
void ParallelFor(int lanes, int count, const std::function<void(int item, int lane)>& work);

// The number of threads this process can run at once: the cores it may use
// (at least 1).
int HardwareThreads();

// The most lanes a build may be asked for.
constexpr int kMaxLanes = 1024;

// A lane count as a person types it: a whole number from 1 to kMaxLanes,
// digits only. False (and `lanes` untouched) for anything else.
bool ParseLaneCount(const char* text, int* lanes);
