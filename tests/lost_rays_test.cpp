// The words for the lost rays: counts added up, bundles named by their field
// angle, ring 0 named as the chief rays, a whole ring or a part of it.
#include <gtest/gtest.h>

#include "model/lost_rays.h"

namespace {

TEST(LostRaysText, SaysHowManyAndWhere) {
    struct Case {
        std::vector<LostRayGroup> groups;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{1, 0.5, 0, 16, 16}}, "16 rays lost (0.5\u2032 field, chief rays)"},
        {{{1, 0.5, 0, 16, 16}, {2, 1.0, 6, 4, 16}},
         "20 rays lost (0.5\u2032 field, chief rays; 1\u2032 field, 4 of ring 6)"},
        {{{4, 2.0, 3, 16, 16}}, "16 rays lost (2\u2032 field, ring 3)"},
        {{{-1, 0.0, 5, 1, 16}}, "1 ray lost (display bundle, 1 of ring 5)"},
        {{{3, 1.5, 1, 2, 21}}, "2 rays lost (1.5\u2032 field, 2 of ring 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(LostRaysText(c.groups), c.text);
}

}  // namespace
