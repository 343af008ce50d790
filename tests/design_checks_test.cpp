// The checks of a design: the built-in design passes them all; every figure
// out of order or out of range, and every generated mirror that breaks a
// design condition, gets a message naming the parameter or the mirror.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/design_checks.h"
#include "model/ray_tables.h"
#include "model/records.h"
#include "pipeline/model_build.h"
#include "pipeline/startup.h"
#include "tests/model_fixture.h"

namespace {

using DesignChecks = ModelStateTest;

// Ends each message with a newline, so an empty list gives "" and comparing with "" proves there
// was no message at all. On a mismatch the test output then shows the full text rather than a
// count.
std::string Joined(const std::vector<std::string>& messages) {
    std::string all;
    for (const std::string& m : messages) all += m + "\n";
    return all;
}

// The warnings of the design BuildMessages last built.
std::vector<std::string> lastWarnings;
// Returns a reference to the one shared list, which the next BuildMessages call overwrites. Read
// it after the build in question and before another one; a reference kept across builds shows the
// later design's warnings.
const std::vector<std::string>& LastDesignWarnings() { return lastWarnings; }

// Builds `design` from nothing and returns the checks' messages; leaves no
// tables allocated and the built-in design selected.
std::vector<std::string> BuildMessages(const TelescopeDesign& design) {
    BuildRequest request;
    request.design = design;
    request.centreScene = false;
    const BuildResult result = BuildTelescopeModel(request);
    // Warnings are kept apart from the returned messages because a design can be built and still
    // carry one. Assigning instead of appending drops what an earlier design left behind.
    lastWarnings = result.warnings;
    ReleaseRayTables();
    // The selected design is a global, so without this a deliberately bad design would still be
    // selected for whatever runs next in the same test.
    SelectedDesign = BuiltinDesign();
    return result.messages;
}

TEST_F(DesignChecks, TheBuiltinDesignPassesEveryCheck) {
    EXPECT_EQ(Joined(CheckDesign(BuiltinDesign())), "");
    // The first expectation covers the figures alone; this one runs the whole build, so the checks
    // on the generated mirrors have to be silent for the built-in design too.
    EXPECT_EQ(Joined(BuildMessages(BuiltinDesign())), "");
}

// One case: `change` edits a copy of the built-in design, and `message` is text that must occur
// somewhere in the joined messages. It may be just the start of a message, which leaves out tails
// such as long computed digits.
struct BadDesign {
    const char* what;
    std::function<void(TelescopeDesign&)> change;
    const char* message;
};

TEST_F(DesignChecks, FiguresOutOfOrderOrRangeAreRefusedByName) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The cases move one figure at a time past a neighbour on the z axis. In the built-in design
    // the order is entrance 0, primary's focus 0.5, F1 0.9, primary's vertex 1, quaternary about
    // 1.068, F2 1.1, tertiary 1.228, with the secondary between the entrance and the focus. F2 is
    // normally derived as f1Z + f1ToF2, so f1ToF2 = 0.4 puts it at 0.9 + 0.4 = 1.3, beyond the
    // tertiary.
    const BadDesign cases[] = {
        {"secondary before the entrance", [](TelescopeDesign& d) { d.secondaryZ = -0.1; },
         "mirrors.secondary_z = -0.1 must lie behind the entrance plane (z > 0)"},
        {"secondary beyond the primary's focus", [](TelescopeDesign& d) { d.secondaryZ = 0.6; },
         "mirrors.secondary_z = 0.6 must lie before the primary's focus (z < 0.5)"},
        {"F1 before the primary's focus", [](TelescopeDesign& d) { d.f1Z = 0.45; },
         "foci.f1_z = 0.45 must lie beyond the primary's focus (z > 0.5)"},
        {"tertiary in front of the primary", [](TelescopeDesign& d) { d.tertiaryZ = 0.99; },
         "mirrors.tertiary_z = 0.99 must lie behind the primary's vertex (z > 1)"},
        {"quaternary before F1", [](TelescopeDesign& d) { d.quaternaryZ = 0.8; },
         "mirrors.quaternary_z = 0.8 must lie beyond F1 (foci.f1_z = 0.9)"},
        {"quaternary beyond F2", [](TelescopeDesign& d) { d.quaternaryZ = 1.15; },
         "mirrors.quaternary_z = 1.15 must lie before F2 (z = 1.1)"},
        {"F2 beyond the tertiary", [](TelescopeDesign& d) { d.f1ToF2 = 0.4; },
         "F2 (z = 1.3) must lie before the tertiary (mirrors.tertiary_z = 1.228)"},
        {"F2 given as a position",
         [](TelescopeDesign& d) {
             // With this flag set, f2Z replaces the derived position: F2 sits at 1.05 instead of
             // 0.9 + 0.2 = 1.1, and the unchanged quaternary at about 1.068 ends up behind it.
             d.hasF2Z = true;
             d.f2Z = 1.05;
         },
         "mirrors.quaternary_z = 1.0679999999999998 must lie before F2 (z = 1.05)"},
        {"no entrance", [](TelescopeDesign& d) { d.entranceRadius = 0; },
         "aperture.entrance_radius = 0 is out of range: it must lie in (0, 0.4]"},
        {"entrance too wide", [](TelescopeDesign& d) { d.entranceRadius = 0.5; },
         "aperture.entrance_radius = 0.5 is out of range"},
        {"negative exit aperture", [](TelescopeDesign& d) { d.exitAperture = -0.18; },
         "aperture.exit_aperture = -0.18 is out of range: it must lie in (0, 0.5]"},
        {"exit aperture too wide", [](TelescopeDesign& d) { d.exitAperture = 0.9; },
         "aperture.exit_aperture = 0.9 is out of range"},
        {"negative field angle", [](TelescopeDesign& d) { d.fieldAnglesArcmin[1] = -0.5; },
         "field.angles_arcmin[1] = -0.5 is out of range: it must lie in [0, 30]"},
        {"field angle too wide", [](TelescopeDesign& d) { d.fieldAnglesArcmin[4] = 90; },
         "field.angles_arcmin[4] = 90 is out of range"},
        {"NaN field angle", [nan](TelescopeDesign& d) { d.fieldAnglesArcmin[3] = nan; },
         "field.angles_arcmin[3] is not a finite number"},
        {"NaN vertex", [nan](TelescopeDesign& d) { d.tertiaryZ = nan; },
         "mirrors.tertiary_z is not a finite number"},
        {"infinite focus", [](TelescopeDesign& d) { d.f1Z = HUGE_VAL; },
         "foci.f1_z = inf is not a finite number"},
        {"absurd size", [](TelescopeDesign& d) { d.tertiaryZ = 1e6; },
         "mirrors.tertiary_z = 1000000 is outside the telescope (|value| > 10)"},
        {"relay path pinned far from the vertices", [](TelescopeDesign& d) { d.relayPath = 0.53; },
         "paths.relay_path = 0.53 differs from the axial path of the vertices "
         "(0.5200000000000004) by more than 5e-12"},
        {"path to F1 pinned far from the vertices",
         [](TelescopeDesign& d) {
             // The built-in design does not pin this path, so the flag has to be set along with
             // the value. The vertices give about 2.19589, which 2.2 misses by some 0.004, far
             // more than the tolerance of 5e-12.
             d.hasPathToF1 = true;
             d.pathToF1 = 2.2;
         },
         "paths.path_to_f1 = 2.2 differs from the axial path of the vertices"},
        {"no scale", [](TelescopeDesign& d) { d.radiusMm = 0; },
         "scale.radius_mm = 0 is out of range: it must lie in (0, 1e+09]"},
        {"negative scale", [](TelescopeDesign& d) { d.radiusMm = -220; },
         "scale.radius_mm = -220 is out of range"},
        {"scale beyond a thousand kilometres", [](TelescopeDesign& d) { d.radiusMm = 2e9; },
         "scale.radius_mm = 2000000000 is out of range"},
        {"no wavelength", [](TelescopeDesign& d) { d.wavelengthNm = 0; },
         "scale.wavelength_nm = 0 is out of range: it must lie in (0, 1e+06]"},
        {"wavelength beyond a millimetre", [](TelescopeDesign& d) { d.wavelengthNm = 1.5e6; },
         "scale.wavelength_nm = 1500000 is out of range"},
        {"NaN wavelength", [nan](TelescopeDesign& d) { d.wavelengthNm = nan; },
         "scale.wavelength_nm = undefined (not a number) is out of range"},
    };
    // Starting again from the built-in design keeps one case's change out of the next.
    for (const BadDesign& c : cases) {
        TelescopeDesign design = BuiltinDesign();
        c.change(design);
        const std::string messages = Joined(CheckDesign(design));
        // Searches the text instead of comparing it whole, because one moved figure can break
        // several rules. F1 at 0.45, for example, also drags F2 to 0.65, in front of the
        // quaternary.
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": got\n" << messages;
        // A design refused before generation touches nothing.
        EXPECT_EQ(Joined(BuildMessages(design)), messages) << c.what;
    }
}

// F1 and F2 pulled towards the primary's focus, and the quaternary with them
// to stand in front of the primary's vertex.
void QuaternaryInFrontOfThePrimary(TelescopeDesign& d) {
    // The resulting order still satisfies the figure checks: F1 0.6, quaternary 0.7, F2 0.6 + 0.6
    // = 1.2, tertiary 1.228. The fault appears once rays are traced, since 0.7 lies before the
    // primary's vertex at 1.
    d.f1Z = 0.6;
    d.f1ToF2 = 0.6;
    d.quaternaryZ = 0.7;
    // The built-in design pins the relay path at 0.52, while these vertices give 0.628 + 0.528 +
    // 0.5 = 1.656. Left pinned, the design would be refused for that mismatch before any mirror is
    // generated.
    d.hasRelayPath = false;
}

// Designs whose figures are in order but whose generated mirrors break a
// design condition.
TEST_F(DesignChecks, GeneratedMirrorsThatBreakTheDesignConditionsAreRefused) {
    // The fan ray numbers in these messages come from the generated fan, so a change in its
    // spacing or ray count can move them without the check itself having changed.
    const BadDesign cases[] = {
        {"quaternary almost at F2",
         [](TelescopeDesign& d) {
             // Leaves 0.0001 between the quaternary and F2 at 1.1: still in the right order, but
             // too close for the sine condition to hold.
             d.quaternaryZ = 1.0999;
             d.hasRelayPath = false;
         },
         "the sine condition at F2 does not hold: fan ray 6063 misses it by"},
        {"tertiary far behind the primary",
         [](TelescopeDesign& d) {
             // Within the size limit of 10 and behind the primary, so the figure checks accept it.
             // Unpinning the relay path lets it follow the much longer way by the distant
             // tertiary.
             d.tertiaryZ = 5;
             d.hasRelayPath = false;
         },
         "the optical path from F1 to F2 is not constant: fan ray 1 differs by"},
        {"quaternary in front of the primary", QuaternaryInFrontOfThePrimary,
         "the beam to F2 does not clear the primary's central hole: fan ray 1856 meets the "
         "primary between the tertiary and the quaternary at radius"},
    };
    for (const BadDesign& c : cases) {
        TelescopeDesign design = BuiltinDesign();
        c.change(design);
        // Shows that the figures alone pass, so the message found below must come from the checks
        // on the generated mirrors.
        EXPECT_EQ(Joined(CheckDesign(design)), "") << c.what;
        const std::string messages = Joined(BuildMessages(design));
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": got\n" << messages;
    }
}

// Each refusal names, in its first message, the design-file key of the
// figure at fault and why, rather than a condition that figure breaks
// further on; and none prints a NaN.
TEST_F(DesignChecks, EachRefusalNamesTheParameterAndTheCause) {
    // Stricter than BadDesign: the wanted words must stand together in the first message, the one
    // a user reads first, and `symptom` is a knock-on complaint that must not appear anywhere.
    struct Refusal {
        const char* what;
        std::function<void(TelescopeDesign&)> change;
        std::vector<const char*> words;  // all in the first message
        const char* symptom;             // in none of the messages
    };
    // Sets the flag as well as the value, which the single-field helper below cannot do. The path
    // is captured by value, so the returned function stays valid after this call ends.
    const auto pinPathToF1 = [](double path) {
        return [path](TelescopeDesign& d) {
            d.hasPathToF1 = true;
            d.pathToF1 = path;
        };
    };
    // Takes a pointer to member, so one helper serves any double figure. It leaves the has...
    // flags alone; that is enough for relayPath because the built-in design already pins it.
    const auto set = [](double TelescopeDesign::*field, double value) {
        return [field, value](TelescopeDesign& d) { d.*field = value; };
    };
    const Refusal cases[] = {
        {"F2 before F1",
         set(&TelescopeDesign::f1ToF2, -0.2),
         {"foci.f1_to_f2 = -0.2 must be positive", "F2 lies beyond F1", "z = 0.7"},
         "quaternary"},
        {"F2 placed before F1",
         [](TelescopeDesign& d) {
             // Unlike the case above, F2 is given directly, so the message has to name foci.f2_z
             // and not foci.f1_to_f2, although F2 lands at 0.7 both times.
             d.hasF2Z = true;
             d.f2Z = 0.7;
         },
         {"foci.f2_z = 0.7 must lie beyond F1 (foci.f1_z = 0.9)"},
         "quaternary"},
        {"F1 moved, F2 with it",
         set(&TelescopeDesign::f1Z, 0.51),
         {"mirrors.quaternary_z", "before F2 (z = 0.71)", "foci.f1_z + foci.f1_to_f2"},
         "relay_path"},
        {"relay path pinned 1e-11 off",
         set(&TelescopeDesign::relayPath, 0.52000000001),
         {"paths.relay_path = 0.52000000001", "differs from the axial path of the vertices",
          "by more than 5e-12"},
         "not constant"},
        {"relay path pinned 1e-9 off",
         set(&TelescopeDesign::relayPath, 0.520000001),
         {"paths.relay_path = 0.520000001", "by more than 5e-12"},
         "not constant"},
        {"path to F1 pinned 1e-11 off",
         pinPathToF1(2.1958904109689037),
         {"paths.path_to_f1 = 2.1958904109689037", "(2.1958904109589037) by more than 5e-12",
          "mirrors.secondary_z"},
         "not constant"},
        {"path to F1 pinned 9e-10 off",
         pinPathToF1(2.1958904118589037),
         {"paths.path_to_f1", "by more than 5e-12", "would not pass through its vertex"},
         "not constant"},
        {"secondary at the primary's focus",
         set(&TelescopeDesign::secondaryZ, 0.4999),
         {"mirrors.secondary_z = 0.4999", "too close to the primary's focus",
          "the respacing diverged", "largest fan height came out as -0.2349601357920"},
         "sine condition"},
        {"secondary just short of it",
         set(&TelescopeDesign::secondaryZ, 0.498),
         {"mirrors.secondary_z = 0.498", "the respacing diverged"},
         "sine condition"},
        {"F1 far before the primary's vertex",
         [](TelescopeDesign& d) {
             // F1 moves forward by 0.2 and f1ToF2 grows by the same amount, so F2 stays at 0.7 +
             // 0.4 = 1.1 and the quaternary is still in order. The relay path grows to 0.72, hence
             // the pin is dropped.
             d.f1Z = 0.7;
             d.f1ToF2 = 0.4;
             d.hasRelayPath = false;
         },
         {"does not clear the primary's central hole", "between the secondary and the tertiary",
          "foci.f1_z = 0.7", "too far before the primary's vertex"},
         "nan"},
        {"quaternary in front of the primary",
         QuaternaryInFrontOfThePrimary,
         {"between the tertiary and the quaternary", "mirrors.quaternary_z = 0.7",
          "in front of the primary's vertex"},
         "nan"},
        {"entrance far too narrow",
         set(&TelescopeDesign::entranceRadius, 1e-6),
         {"construction column is not a finite number at fan ray 1",
          "aperture.entrance_radius than 1e-06", "too close together"},
         "nan"},
        {"entrance too narrow",
         set(&TelescopeDesign::entranceRadius, 0.001),
         {"the optical path to F1 is not constant: fan ray 2",
          "aperture.entrance_radius than 0.001", "too close together"},
         "nan"},
    };
    for (const Refusal& c : cases) {
        TelescopeDesign design = BuiltinDesign();
        c.change(design);
        const std::vector<std::string> messages = BuildMessages(design);
        // An accepted design has no messages[0] to look at. Recording a failure and going on,
        // where an ASSERT would leave the test, lets the remaining cases still run.
        if (messages.empty()) {
            ADD_FAILURE() << c.what << ": accepted";
            continue;
        }
        for (const char* word : c.words)
            EXPECT_NE(messages[0].find(word), std::string::npos)
                << c.what << ": no \"" << word << "\" in\n"
                << messages[0];
        const std::string all = Joined(messages);
        // For example, f1ToF2 = -0.2 puts F2 at 0.7, which is also in front of the quaternary at
        // about 1.068. Only the wrong sign may be reported; a complaint about the quaternary would
        // send the user to the wrong figure.
        EXPECT_EQ(all.find(c.symptom), std::string::npos) << c.what << ": got\n" << all;
        // This is a plain substring search, so new message wording must avoid words that contain
        // these letters, such as "dominant".
        EXPECT_EQ(all.find("nan"), std::string::npos) << c.what << ": got\n" << all;
    }
}

// A pin within the tolerance, on either side, is rounding: the design is
// built with neither a message nor a warning.
TEST_F(DesignChecks, PinsWithinTheToleranceAreAccepted) {
    // The offsets of 4e-12 lie just inside the limit of 5e-12; the refusals above start at 1e-11,
    // just outside it. Together they bracket the tolerance from both sides.
    const struct {
        const char* what;
        bool toF1;
        double path;
    } cases[] = {
        {"path to F1 the vertices' own", true, 2.1958904109589037},
        {"path to F1 4e-12 over", true, 2.1958904109629037},
        {"path to F1 4e-12 under", true, 2.1958904109549037},
        {"relay path 4e-12 over", false, 0.520000000004},
        {"relay path 4e-12 under", false, 0.519999999996},
    };
    for (const auto& c : cases) {
        TelescopeDesign design = BuiltinDesign();
        if (c.toF1) {
            design.hasPathToF1 = true;
            design.pathToF1 = c.path;
        } else {
            // No flag is needed here because the built-in design already pins the relay path.
            design.relayPath = c.path;
        }
        EXPECT_EQ(Joined(BuildMessages(design)), "") << c.what;
        EXPECT_EQ(Joined(LastDesignWarnings()), "") << c.what;
    }
}

// A quaternary far before F2 is large, and its back stops relay light that
// the secondary let through: the design is built, with a warning.
TEST_F(DesignChecks, AQuaternaryShadowBeyondTheSecondarysIsAWarning) {
    TelescopeDesign design = BuiltinDesign();
    // F2 moves to 0.9 + 0.3 = 1.2 and the quaternary stands 0.1 before it, against about 0.032 in
    // the built-in design. The order F1 0.9, quaternary 1.1, F2 1.2, tertiary 1.35 still holds.
    // The relay path becomes 0.45 + 0.25 + 0.1 = 0.8, so the pin at 0.52 has to go.
    design.f1ToF2 = 0.3;
    design.tertiaryZ = 1.35;
    design.quaternaryZ = 1.1;
    design.hasRelayPath = false;
    EXPECT_EQ(Joined(BuildMessages(design)), "");
    EXPECT_NE(Joined(LastDesignWarnings())
                  .find("the quaternary shadows the relay beam beyond the secondary's central "
                        "obstruction: fan ray 1447 (entrance height 0.0668"),
              std::string::npos)
        << Joined(LastDesignWarnings());
    // A second build in the same test shows that the warning belongs to the design just built and
    // does not linger.
    EXPECT_EQ(Joined(BuildMessages(BuiltinDesign())), "");
    EXPECT_EQ(Joined(LastDesignWarnings()), "") << "the built-in design hides it";
}

// The checks that no sensible design reaches, on the built-in mirrors with
// one figure spoilt.
TEST_F(DesignChecks, SpoiltMirrorsAreRefusedByName) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // `spoil` takes no argument because it damages the global mirror data directly, after that
    // data has been generated.
    struct Spoilt {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    const Spoilt cases[] = {
        {"construction column stalls",
         [] { Construction.constructionY[2000] = Construction.constructionY[1999]; },
         "the tertiary's construction column does not strictly decrease at fan ray 2000"},
        {"semi-aperture NaN", [nan] { Surfaces[3].semiAperture = nan; },
         "the tertiary's semi-aperture is not a finite number"},
        {"folded profile",
         [] {
             // Ray 3000 gets the height of the ray ten places earlier, so the profile steps back
             // there, and the check has to name ray 3000 and not 2990.
             double& y = ProfileFan.rings[0][3000].stages[4].position.y;
             y = ProfileFan.rings[0][2990].stages[4].position.y;
         },
         "the quaternary's profile folds back over its aperture: at fan ray 3000"},
        {"path to F1 off", [] { ProfileFan.rings[0][10].stages[2].position.z += 1e-9; },
         "the optical path to F1 is not constant: fan ray 10 differs by"},
    };
    // The mirrors are generated afresh for each case, which also undoes the previous damage.
    // Spoiling has to follow generation, which would overwrite it, and the check has to run before
    // the tables are released, since it reads them.
    for (const Spoilt& c : cases) {
        BundlePattern = 2;
        GenerateMirrors();
        c.spoil();
        const std::string messages = Joined(CheckGeneratedMirrors());
        ReleaseRayTables();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": got\n" << messages;
    }
}

}  // namespace
