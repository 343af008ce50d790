// The wavefront analysis takes its planes from the spot analysis: moving the
// spot analysis's nominal planes moves the reference point of every OPD map,
// the PSF, the MTF and the encircled energy with them. The through-focus
// curves are not shown beside a chosen plane, so the sweep is cut to the
// three planes about it, which keeps a redraw to a tenth of a second.
#include "analysis/wavefront_on_planes.h"

#include "analysis/spot_analysis.h"
#include "analysis/wavefront_assembly.h"
#include "spot/through_focus.h"

WavefrontAnalysis AnalyseWavefrontOnPlanes(const Scene& scene, const ReportUnits& units,
                                           const double offsets[2], int lanes) {
    SweepRequest sweep;
    sweep.enabled = true;
    const FocusSweep f1 = DefaultFocusSweep(1), f2 = DefaultFocusSweep(2);
    sweep.f1 = {f1.step, f1.step};
    sweep.f2 = {f2.step, f2.step};
    SpotAnalysis spots = AnalyseSpots(scene, sweep);
    for (int i = 0; i < 2; ++i) {
        spots.focus[i].nominalZ += offsets[i];
        spots.focus[i].modelPlaneZ += offsets[i];
    }
    WavefrontRequest request;
    request.wavelength = units.wavelengthR();
    request.wavelengthNm = units.wavelengthNm;
    request.scaleMm = units.scaleMm;
    request.lanes = lanes;
    return AnalyseWavefront(spots, request);
}
