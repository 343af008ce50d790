// The wavefront analysis traced: for each focus and field the dense pupil's
// OPD through the analysis rays, its figures and Zernike terms, the PSF and
// its Strehl ratio, the MTF, the encircled energy and the fans; the Strehl
// ratio and RMS wavefront on the planes of the spot sweep; and the bundles'
// own rays' wavefront figures. It fills the records of wavefront_analysis.h.
#pragma once

#include "analysis/spot_analysis.h"
#include "analysis/wavefront_analysis.h"

struct WavefrontRequest {
    int pupilSamples = 64;  // n of the n × n dense pupil
    int fieldSamples = 0;   // field angles added between 0 and the largest
    double wavelength;      // λ in model units
    double wavelengthNm;    // the same λ
    double scaleMm;         // R in mm
    int lanes = 1;          // threads of the dense pupil; every count gives the same bits
};

// The analysis of the model as it stands, whose scene `spots` analysed; the
// spots must be swept (the sweep's planes are the through-focus planes, its
// best planes the bundles' RMS-spot planes).
WavefrontAnalysis AnalyseWavefront(const SpotAnalysis& spots, const WavefrontRequest& request);
