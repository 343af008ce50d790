// The 15-bit generator: the sequence of the C standard's sample generator from seed 1
// (the same in every run), values within 0..32767 reaching both ends.
#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(PlatformRand, StartsWithTheSampleGeneratorSequenceAndCoversTheWholeRange) {
    // First draws of next = next * 1103515245 + 12345, (next / 65536) % 32768, next = 1.
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int value : expected) EXPECT_EQ(Rand(), value);
    int smallest = RandMax, largest = 0;
    for (int i = 0; i < 1000000; ++i) {
        const int value = Rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandMax);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    EXPECT_EQ(smallest, 0);
    EXPECT_EQ(largest, RandMax);
}
