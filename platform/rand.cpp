// The 15-bit pseudo-random generator: the sample linear congruential generator of the
// C standard, started from 1 and never reseeded, so every run draws the same colours.
#include "platform/platform.h"

namespace {
unsigned long next = 1;
}

int Rand() {
    // NOTE: unsigned arithmetic wraps modulo 2^64 here; only the bits below 2^31 reach
    // the result, which is what the 32-bit formula gives too.
    next = next * 1103515245 + 12345;
    return int((unsigned)(next / 65536) % 32768);
}
