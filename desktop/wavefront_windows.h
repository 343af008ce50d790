// Windows > "Wavefront": the OPD map of every field bundle at F1 and F2 on the
// current planes, with its RMS and peak-to-valley with and without tilt and
// its Strehl ratio. Windows > "PSF and MTF": for a chosen bundle the PSF on a
// log scale with the Airy rings marked, the MTF against the diffraction limit
// of the same obscured pupil, and the encircled energy. Both follow the spot
// windows' planes, the Spot Matrix's steps and every rebuild of the model.
#pragma once

void OpenWavefrontWindow();
void OpenPsfMtfWindow();
// The planes or the model changed: the open windows trace and draw afresh.
void RefreshWavefrontWindows();
