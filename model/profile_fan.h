// The meridional profile fan: 7001 design rays whose hit points are the sampled
// profiles of the four mirrors, spaced evenly in height on the secondary.
#pragma once

// Traces the fan twice in build mode with a respacing between the passes;
// fills the construction table, the semi-apertures of mirrors 2-4, the side
// flags of mirrors 1-4 and ProfileMaxHeight. The first pass and the respacing
// treat each ray on its own and run on `lanes` threads; the second pass takes
// each ray's reference from the one before it and runs in order. Every lane
// count gives the same bits as one.
void BuildProfileFan(int lanes = 1);

// Moves each fan ray's start height until its secondary height lies on an even
// grid from the axis to the provisional (signed) secondary aperture.
void RespaceProfileFan(int lanes = 1);
