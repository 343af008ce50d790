// The wavefront merits of the design search, on a dense pupil coarse enough
// for a trial a build (32 points a side by default): the weighted RMS over
// the field of each bundle's RMS wavefront without tilt, and one field's
// Strehl ratio, minimised as 1 - S so that smaller is better as for every
// merit. Each pupil is traced, carried to the nominal plane and measured as
// the wavefront report does it, so that a merit's figures are the report's
// at the same pupil sampling, bit for bit.
#pragma once

#include "optimise/merit.h"

// sqrt(sum w W^2 / sum w) over the chosen foci (F1 first) and the weighed
// field bundles (in their order), W a bundle's RMS wavefront without
// tilt on its focus's nominal plane, in waves at the design's wavelength.
Merit RmsWavefrontMerit(const MeritSettings& settings);

// 1 - S of the chosen field bundle (by default the one at the largest field
// angle) on the nominal plane; at both foci the mean of the two.
Merit StrehlMerit(const MeritSettings& settings);
