// The frame that the traced figures are filled into.
#include "analysis/wavefront_analysis.h"

WavefrontAnalysis WavefrontFrame(const SpotAnalysis& spots, int pupilSamples, double wavelength,
                                 double wavelengthNm, double scaleMm, int fieldSamples) {
    WavefrontAnalysis w;
    w.pupilSamples = pupilSamples;
    w.wavelength = wavelength;
    w.wavelengthNm = wavelengthNm;
    w.scaleMm = scaleMm;
    // The list is built once and copied into both foci, so entry k is the same field angle at
    // either focus.
    const std::vector<FieldSample> fields = ByFieldAngle(FieldSamples(spots.bundles, fieldSamples));
    for (int i = 0; i < 2; ++i) {
        const FocusAnalysis& f = spots.focus[i];
        FocusWavefront& focus = w.focus[i];
        focus.index = f.index;
        focus.fNumbers = {f.numericalAperture, f.fNumber, f.workingFNumber};
        // The working f-number sets the radius: with λ = 0.001 and a working N of 10 it is about
        // 0.0122 model units.
        focus.airyRadius = kAiryFirstZero * wavelength * f.workingFNumber;
        focus.nominalZ = f.nominalZ;
        // Only the field is set here; each figure keeps its default until AnalyseWavefront fills
        // it in.
        for (const FieldSample& s : fields) {
            FieldWavefront fw;
            fw.field = s;
            focus.fields.push_back(fw);
        }
    }
    return w;
}
