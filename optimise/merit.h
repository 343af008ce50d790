// Figures of merit of a built design for the design search: smaller is
// better. A merit is a function of the built design; each kind that a search
// file may name is one entry of MeritKinds, with its own maker.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/record_types.h"
#include "model/telescope_design.h"
#include "pipeline/scene.h"

// What a search file says of its merit: the kind, the foci it is taken at,
// the weight of each field bundle, and for the wavefront merits the dense
// pupil's samples a side and the field bundle of the Strehl ratio.
struct MeritSettings {
    std::string kind = "rms_spot";
    bool atF1 = false, atF2 = true;
    std::array<double, kFieldBundleCount> weights{1.0, 1.0, 1.0, 1.0, 1.0};
    int pupilSamples = 32;  // n of the n x n pupil of rms_wavefront and strehl
    int field = -1;         // strehl's field bundle; -1: the one at the largest angle
};

// The pupil samples a side a search may take: below 8 the wavefront is not
// resolved, above 256 an evaluation costs more than a search can afford.
constexpr int kFewestMeritPupilSamples = 8, kMostMeritPupilSamples = 256;

// A design as the search built it: the scene, the design's figures (its
// scale and wavelength) and the lanes its traces may take.
struct BuiltDesign {
    const Scene& scene;
    const TelescopeDesign& design;
    int lanes;
};

struct Merit {
    std::string description;  // one line for the result's heading and the terminal
    // The merit of the design as built; NaN when it has none (a bundle that
    // the merit weighs has no spot, no light reaches a weighed pupil).
    std::function<double(const BuiltDesign&)> evaluate;
};

struct MeritKind {
    const char* kind;  // the name in a search file
    const char* what;  // a few words for messages
    Merit (*make)(const MeritSettings&);
};

// Every kind of merit a search may name.
const std::vector<MeritKind>& MeritKinds();

// The merit the settings name; false with one line in *error for an unknown
// kind.
bool MakeMerit(const MeritSettings& settings, Merit* merit, std::string* error);

// The foci and the field weights in words, for a merit's description: "F1
// and F2", "1, 1, 1, 1, 1".
std::string FociWords(const MeritSettings& s);
std::string WeightWords(const MeritSettings& s);

// The weighted RMS, over the field bundles and the chosen foci, of each
// bundle's RMS spot radius on its nominal plane in units of its focus's Airy
// radius: sqrt(sum w r^2 / sum w), the foci's terms taken F1 first, the
// bundles in order. With one weight set it is that bundle's RMS radius.
double WeightedSpotRms(const Scene& scene, const MeritSettings& settings);
