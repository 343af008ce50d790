// Keys name their units: "Waves" OPD in waves, "R" lengths in R and, with R
// in mm, the same in µm ("Um"); frequencies in cycles/R and, at the design's
// scale, in cycles/mm ("CyclesPerMm"); "Arcmin" field angles, "Deg" azimuths.
// A figure that does not exist (a radius the curve never reaches, a best
// plane without its bundle) is null.
#include "analysis/wavefront_json.h"

#include <cmath>

#include "model/constants.h"

namespace {

// The key is written even when the value is NaN or infinite, so a reader finds the member in
// either case and has to expect null there. JSON has no notation for non-finite numbers.
void NumberOrNull(JsonWriter& json, const char* key, double value) {
    json.Key(key);
    if (std::isfinite(value)) {
        json.Number(value);
    } else {
        json.Null();
    }
}

// A non-finite entry becomes null instead of being dropped, so every array keeps its length and
// entry i of a curve still belongs to entry i of its frequencies or offsets.
void Numbers(JsonWriter& json, const char* key, const std::vector<double>& values,
             double factor = 1.0) {
    json.Key(key);
    json.BeginArray();
    for (double v : values) {
        if (std::isfinite(v)) {
            json.Number(factor == 1.0 ? v : v * factor);
        } else {
            json.Null();
        }
    }
    json.EndArray();
}

// A length in R, and in µm when R is stated.
void Length(JsonWriter& json, const std::string& key, double value, const ReportUnits& u) {
    // The suffixes are joined to the caller's key: "r50" gives "r50R" and "r50Um". With R = 100
    // mm, a length of 0.00002 R is written as 0.00002 × 100 × 1000 = 2 µm. A length that is NaN
    // gives null under both keys.
    NumberOrNull(json, (key + "R").c_str(), value);
    if (u.physical()) {
        NumberOrNull(json, (key + "Um").c_str(), value * u.radiusMm * kMicrometresPerMillimetre);
    }
}

// Only the unit names go inside "units". The wavelength, scale and pupil sampling follow as
// members of the object the caller has open, so this must be called between its BeginObject and
// EndObject.
void WriteUnits(JsonWriter& json, const WavefrontAnalysis& w) {
    json.Key("units");
    json.BeginObject();
    json.StringField("opd", "waves");
    json.StringField("length", "R (the primary's radius of curvature); Um: µm");
    json.StringField("fieldAngle", "arcmin");
    json.StringField("frequency", "cycles/R; CyclesPerMm: cycles/mm");
    json.StringField("psfSpacing", "λN, N the working f-number 1/(2 NA)");
    json.EndObject();
    json.NumberField("wavelengthR", w.wavelength);
    json.NumberField("wavelengthNm", w.wavelengthNm);
    json.NumberField("scaleMm", w.scaleMm);
    json.IntegerField("pupilSamples", w.pupilSamples);
}

// Writes the two radii only, not the energy curve itself.
void WriteEnergy(JsonWriter& json, const char* key, const EnergyCurve& e, const ReportUnits& u) {
    json.Key(key);
    json.BeginObject();
    Length(json, "r50", e.r50, u);
    Length(json, "r80", e.r80, u);
    json.EndObject();
}

// Lengths in µm are scaled by the report units, while frequencies per mm are scaled by the
// analysis's own scaleMm. The two arguments must describe the same design, or the figures of one
// field will not agree.
void WriteDetail(JsonWriter& json, const FieldWavefront& fw, double scaleMm, const ReportUnits& u) {
    json.Key("psf");
    json.BeginObject();
    json.IntegerField("transformSize", fw.psf.transformSize);
    json.NumberField("spacingLambdaN", fw.psf.spacing);
    json.EndObject();
    json.Key("mtf");
    json.BeginObject();
    Numbers(json, "frequencyCyclesPerR", fw.mtf.frequency);
    // Cycles/R divided by the mm in one R gives cycles/mm: at 200 mm, 50000 cycles/R become 250.
    // Without a positive scale the key is left out, which also avoids a division by zero.
    if (scaleMm > 0.0) Numbers(json, "frequencyCyclesPerMm", fw.mtf.frequency, 1.0 / scaleMm);
    Numbers(json, "tangential", fw.mtf.tangential);
    Numbers(json, "sagittal", fw.mtf.sagittal);
    Numbers(json, "limitTangential", fw.mtf.limitTangential);
    Numbers(json, "limitSagittal", fw.mtf.limitSagittal);
    json.EndObject();
    json.Key("encircledEnergy");
    json.BeginObject();
    WriteEnergy(json, "diffraction", fw.diffractionEnergy, u);
    WriteEnergy(json, "geometric", fw.geometricEnergy, u);
    json.EndObject();
}

// Writes one element of the "fields" array and closes its object on both ways out.
void WriteField(JsonWriter& json, const FieldWavefront& fw, const WavefrontAnalysis& w,
                const ReportUnits& u) {
    json.BeginObject();
    json.IntegerField("bundle", fw.field.bundle);
    // The field angle is held in degrees but the azimuth in radians, hence the two different
    // factors: 0.05° becomes 3 arcmin, π/2 becomes 90°.
    json.NumberField("fieldAngleArcmin", fw.field.thetaDegrees * kArcminPerDegree);
    json.NumberField("azimuthDeg", fw.field.azimuth * (180.0 / kPi));
    // Without a trace only the field's identity is written. The object must be closed here, before
    // the return, or the next field would nest inside it.
    if (!w.traced) {
        json.EndObject();
        return;
    }
    json.IntegerField("reached", fw.reached);
    json.IntegerField("blocked", fw.blocked);
    json.NumberField("rmsWaves", fw.rmsWaves);
    json.NumberField("pvWaves", fw.pvWaves);
    json.NumberField("rmsNoTiltWaves", fw.rmsNoTiltWaves);
    json.NumberField("pvNoTiltWaves", fw.pvNoTiltWaves);
    json.NumberField("strehl", fw.strehl);
    json.NumberField("marechalStrehl", fw.marechal);
    json.Key("zernike");
    json.BeginArray();
    for (const ZernikeTerm& t : fw.zernike) {
        json.BeginObject();
        json.IntegerField("noll", t.noll);
        json.StringField("name", t.name);
        json.NumberField("waves", t.waves);
        json.EndObject();
    }
    json.EndArray();
    json.NumberField("zernikeResidualWaves", fw.zernikeResidualWaves);
    // A field without figures for its own rays has no "bundleRays" member at all, so readers must
    // test for the key and not for null.
    if (fw.bundleRays.present) {
        const BundleRayFigures& b = fw.bundleRays;
        json.Key("bundleRays");
        json.BeginObject();
        json.IntegerField("rays", b.rays);
        json.IntegerField("reached", b.reached);
        json.IntegerField("blocked", b.blocked);
        json.IntegerField("foundByFallback", b.fallback);
        json.NumberField("rmsWaves", b.rmsWaves);
        json.NumberField("pvWaves", b.pvWaves);
        json.NumberField("rmsNoTiltWaves", b.rmsNoTiltWaves);
        json.NumberField("pvNoTiltWaves", b.pvNoTiltWaves);
        json.EndObject();
    }
    // The curves here run parallel to the offsets, index by index. An analysis without a sweep
    // still gets the object, with empty arrays.
    json.Key("throughFocus");
    json.BeginObject();
    Numbers(json, "offsetsR", fw.focusOffsets);
    if (u.physical()) {
        Numbers(json, "offsetsUm", fw.focusOffsets, u.radiusMm * kMicrometresPerMillimetre);
    }
    Numbers(json, "strehl", fw.focusStrehl);
    Numbers(json, "rmsWaves", fw.focusRmsWaves);
    Length(json, "bestStrehlOffset", fw.bestStrehlOffset, u);
    json.NumberField("bestStrehl", fw.bestStrehl);
    // False means the best Strehl lies at an end of the sweep, the case the text report marks
    // "(end)"; the true best plane may then be outside the range.
    json.Key("bestStrehlBracketed");
    json.Bool(fw.bestStrehlBracketed);
    Numbers(json, "rmsSpotRadiusR", fw.focusRmsSpot);
    if (u.physical()) {
        Numbers(json, "rmsSpotRadiusUm", fw.focusRmsSpot, u.radiusMm * kMicrometresPerMillimetre);
    }
    Length(json, "bestPupilRmsSpotOffset", fw.bestPupilSpotOffset, u);
    Length(json, "bestRmsSpotOffset", fw.bestSpotOffset, u);
    json.EndObject();
    if (fw.detailed) WriteDetail(json, fw, w.scaleMm, u);
    json.EndObject();
}

}  // namespace

// Starts with a key, so the writer must stand inside an open object; it adds exactly one member
// there and leaves that object open.
void WriteWavefrontMember(JsonWriter& json, const WavefrontAnalysis& w, const ReportUnits& u) {
    json.Key("wavefront");
    json.BeginObject();
    WriteUnits(json, w);
    json.Key("traced");
    json.Bool(w.traced);
    for (const FocusWavefront& f : w.focus) {
        // Any index other than 1 is written as F2, so the keys stay distinct only while the
        // analysis holds at most one entry of each kind.
        json.Key(f.index == 1 ? "F1" : "F2");
        json.BeginObject();
        json.NumberField("numericalAperture", f.fNumbers.numericalAperture);
        json.NumberField("workingFNumber", f.fNumbers.working);
        json.NumberField("fNumber", f.fNumbers.cone);
        Length(json, "airyRadius", f.airyRadius, u);
        // The apertures and the Airy radius are written without a trace too; the obscuration only
        // with one.
        if (w.traced) json.NumberField("obscurationRatio", f.obscuration);
        json.Key("fields");
        json.BeginArray();
        for (const FieldWavefront& fw : f.fields) WriteField(json, fw, w, u);
        json.EndArray();
        json.EndObject();
    }
    json.EndObject();
}
