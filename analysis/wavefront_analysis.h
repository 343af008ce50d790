// The wavefront analysis of a built scene, per focus and field: the OPD over
// a dense pupil and its figures (RMS and peak-to-valley with and without
// tilt, Zernike terms), the Strehl ratio from the PSF beside Maréchal's
// estimate, the MTF and encircled energy, the OPD and ray fans, through
// focus the Strehl ratio and RMS wavefront against the plane, and the plane
// of best Strehl beside the plane of smallest RMS spot. These records hold
// the figures in model units and waves; the text, the JSON and the pictures
// read them.
#pragma once

#include <string>
#include <vector>

#include "analysis/f_numbers.h"
#include "analysis/field_samples.h"

struct ZernikeTerm {
    int noll;          // Noll's index j
    std::string name;  // "defocus", "coma y", ...
    double waves;      // coefficient, RMS over the unit disc
};

// A map on the dense pupil's grid: n × n, row j at y = -halfWidth + (j + 0.5)
// 2 halfWidth / n, column i at x alike; NaN where no light passes.
struct PupilMap {
    int samples = 0;
    double halfWidth = 0.0;  // model units
    std::vector<double> opdWaves;
};

// The middle of the PSF: size × size, row j at y = (j - size/2) spacing,
// column i at x alike; intensity over the unaberrated peak of the same
// obscured pupil.
struct ImageMap {
    int transformSize = 0;  // the samples a side of the transform it was cut from
    int size = 0;
    double spacing = 0.0;  // λN
    std::vector<double> intensity;
};

struct MtfFigures {
    std::vector<double> frequency;  // cycles per model unit
    std::vector<double> tangential, sagittal, limitTangential, limitSagittal;
};

struct EnergyCurve {
    std::vector<double> radius;  // model units
    std::vector<double> fraction;
    double r50 = 0.0, r80 = 0.0;  // model units, NaN when not reached
};

// A fan across the pupil: pupil coordinate from -1 to 1 (over the entrance
// radius), tangential along y, sagittal along x.
struct Fan {
    std::vector<double> pupil;
    std::vector<double> opdWaves;  // NaN where the ray is blocked
    std::vector<double>
        transverse;  // the ray's offset on the plane from the reference, model units
};

// The wavefront of a field bundle's own rays (the rays of the spots CSV),
// each weighted by the pupil area it stands for.
struct BundleRayFigures {
    bool present = false;                                  // the field is a bundle's
    int rays = 0, reached = 0, blocked = 0, fallback = 0;  // fallback: found by the analysis tracer
    double rmsWaves = 0.0, pvWaves = 0.0, rmsNoTiltWaves = 0.0, pvNoTiltWaves = 0.0;
};

struct FieldWavefront {
    FieldSample field;
    int reached = 0, blocked = 0;  // dense-pupil points inside the aperture
    double rmsWaves = 0.0, pvWaves = 0.0, rmsNoTiltWaves = 0.0, pvNoTiltWaves = 0.0;
    double strehl = 0.0, marechal = 0.0;  // Marechal of the RMS without tilt
    std::vector<ZernikeTerm> zernike;
    double zernikeResidualWaves = 0.0;
    BundleRayFigures bundleRays;
    // Through focus: offsets of the plane from the nominal plane (model units).
    std::vector<double> focusOffsets, focusStrehl, focusRmsWaves;
    double bestStrehlOffset = 0.0, bestStrehl = 0.0;
    bool bestStrehlBracketed = true;  // false: the best sample is an end of the sweep
    // The dense pupil's RMS spot radius about its centroid on each plane
    // (blocked points left out, every point the same pupil area), model units.
    std::vector<double> focusRmsSpot;
    double bestPupilSpotOffset = 0.0;  // the plane of its smallest RMS spot
    // The plane of smallest RMS spot of the field bundle's rays, as the
    // through-focus sweep of the spots finds it (NaN for an added angle).
    double bestSpotOffset = 0.0;
    // Pictures and curves; only for the field bundles, not for added angles.
    bool detailed = false;
    PupilMap opd;
    ImageMap psf;
    MtfFigures mtf;
    EnergyCurve diffractionEnergy, geometricEnergy;
    Fan tangentialFan, sagittalFan;
};

struct FocusWavefront {
    int index = 1;                       // 1 F1, 2 F2
    FocusFNumbers fNumbers;              // of the cone that converges on the focus
    double airyRadius = 0.0;             // 1.22 λ N with the working N, model units
    double nominalZ = 0.0;               // the nominal plane, rays' frame
    double obscuration = 0.0;            // central obscuration over the entrance radius
    std::vector<FieldWavefront> fields;  // in increasing field angle (ByFieldAngle)
};

struct WavefrontAnalysis {
    bool traced = false;        // the figures are filled in (else only the frame)
    int pupilSamples = 0;       // n of the n × n dense pupil
    int fanRays = 0;            // rays across each fan
    double wavelength = 0.0;    // λ, model units
    double wavelengthNm = 0.0;  // the same λ
    double scaleMm = 0.0;       // R in mm that λ is measured at
    FocusWavefront focus[2];    // [0] F1, [1] F2
};

// The first dark ring of the Airy pattern of a clear pupil, in λN.
constexpr double kAiryFirstZero = 1.2196698912665045;

// The frame of the analysis before any ray: per focus its f-numbers, the
// Airy radius of its working N, its nominal plane and the field angles
// (the bundles', then `fieldSamples` added ones).
WavefrontAnalysis WavefrontFrame(const SpotAnalysis& spots, int pupilSamples, double wavelength,
                                 double wavelengthNm, double scaleMm, int fieldSamples);
