// Figures of merit of a built design for the design search: smaller is
// better. A merit is a function of the built scene; each kind that a search
// file may name is one entry of MeritKinds, so another figure (a wavefront's
// RMS, a Strehl ratio) plugs in as one more entry with its own maker.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/record_types.h"
#include "pipeline/scene.h"

// What a search file says of its merit: the kind, the foci it is taken at
// and the weight of each field bundle.
struct MeritSettings {
    std::string kind = "rms_spot";
    bool atF1 = false, atF2 = true;
    std::array<double, kFieldBundleCount> weights{1.0, 1.0, 1.0, 1.0, 1.0};
};

struct Merit {
    std::string description;  // one line for the result's heading and the terminal
    // The merit of the scene as built; NaN when it has none (a bundle that
    // the merit weighs has no spot).
    std::function<double(const Scene&)> evaluate;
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

// The weighted RMS, over the field bundles and the chosen foci, of each
// bundle's RMS spot radius on its nominal plane in units of its focus's Airy
// radius: sqrt(sum w r^2 / sum w), the foci's terms taken F1 first, the
// bundles in order. With one weight set it is that bundle's RMS radius.
double WeightedSpotRms(const Scene& scene, const MeritSettings& settings);
