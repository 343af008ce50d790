// The words for the lost rays: counts added up, bundles named by their field
// angle, ring 0 named as the chief rays, a whole ring or a part of it.
#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "model/lost_rays.h"
#include "tests/report_tool_run.h"
#include "tests/scoped_variable.h"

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

// The viewer runs in the user's locale (Qt sets it from the environment); in
// a German one printf would write "0,5" where the report says "0.5". The
// locale is compiled into a private folder, so the test needs no system one.
TEST(LostRaysText, IsTheSameInALocaleWithADecimalComma) {
    const TempFolder folder;
    const std::string made = RunShell("localedef -i de_DE -f UTF-8 " + folder.path() +
                                      "/de_DE.UTF-8 >/dev/null 2>&1; echo $?")
                                 .out;
    ASSERT_EQ(made, "0\n") << "localedef (Debian package locales) cannot make de_DE.UTF-8";
    const ScopedVariable path("LOCPATH", folder.path().c_str());
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char comma[16];
    std::snprintf(comma, sizeof comma, "%g", 0.5);
    const std::string printfSays = comma;
    const std::string text = LostRaysText({{1, 0.5, 0, 16, 16}, {3, 1.5, 1, 2, 21}});
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(printfSays, "0,5") << "the locale has no decimal comma: the test shows nothing";
    EXPECT_EQ(text, "18 rays lost (0.5\u2032 field, chief rays; 1.5\u2032 field, 2 of ring 1)");
}

}  // namespace
