// The display bundle: rays parallel to the axis across the primary's aperture.
#pragma once

// Traces the SingleRay, then every ray of the active pattern's display bundle
// (pattern 2 concentric rings, pattern 3 two crossed diameters).
void BuildDisplayBundle();
