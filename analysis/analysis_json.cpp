// Units, spot statistics and through-focus sweeps as JSON. Every key names its
// unit: lengths in R end in "R", with R in mm the same figures also appear in
// µm ("Um") and as angles on the sky ("Arcsec"); field angles in arcminutes
// ("Arcmin"), azimuths in degrees ("Deg"); ratios to the Airy radius end in
// "InAiry".
#include "analysis/analysis_json.h"

#include <cmath>
#include <initializer_list>

#include "analysis/report_text.h"
#include "analysis/units.h"
#include "model/constants.h"
#include "spot/airy.h"

namespace {

// Turns finished spot analysis results into members of a JSON object that the caller has already
// opened and will close. WriteAnalysisMembers writes the units first, then the statistics, then
// the through-focus sweep. The last two walk the foci and, inside each focus, the bundles, pairing
// bundle i with the focus's statistics or curve at the same index, so those arrays must run
// parallel. ReportUnits::physical() decides throughout whether the figures in mm, µm and
// arcseconds are added to those in R.
void Point(JsonWriter& json, const char* name, SpotPoint p) {
    json.Key(name);
    json.BeginArray();
    json.Number(p.x);
    json.Number(p.y);
    json.EndArray();
}

}  // namespace

void WriteUnits(JsonWriter& json, const ReportUnits& u) {
    json.Key("units");
    json.BeginObject();
    json.StringField("length", "R (the primary's radius of curvature)");
    json.StringField("fieldAngle", "arcmin");
    json.StringField("azimuth", "deg");
    json.Key("radiusMm");
    // Without a physical scale the key stays and holds null, so a reader can test radiusMm to
    // learn whether to expect the Mm and Um keys.
    if (u.physical()) {
        json.Number(u.radiusMm);
    } else {
        json.Null();
    }
    // The design's wavelength, the analysis's; the spot windows' Airy radii
    // keep their fixed product, and the wavelength it stands for follows
    // the scale.
    json.NumberField("wavelengthR", u.wavelengthR());
    json.NumberField("wavelengthNm", u.wavelengthNm);
    json.NumberField("scaleMm", u.scaleMm);
    json.NumberField("airyProductR", kAiryProduct);
    json.NumberField("airyProductWavelengthNm", AiryProductWavelengthNm(u));
    json.EndObject();
}

namespace {

// Keeps keys present with null values where there is nothing to report, so that a reader need not
// tell a missing key from an empty result.
void NullFields(JsonWriter& json, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        json.Key(key);
        json.Null();
    }
}

// Writes one nameless object, so it must be called inside an open array. The chief position
// depends on its own flag and is written before the test for spots, so a bundle without spots can
// still report it.
void WriteBundleStatistics(JsonWriter& json, const SpotBundle& b, const SpotStatistics& s,
                           const FocusAnalysis& f, const ReportUnits& u) {
    json.BeginObject();
    json.IntegerField("bundle", b.bundle);
    // The field angle is held in degrees, so 0.5 becomes 30 arcminutes; the azimuth on the next
    // line is held in radians, so pi/2 becomes 90 degrees.
    json.NumberField("fieldAngleArcmin", b.thetaDegrees * kArcminPerDegree);
    json.NumberField("azimuthDeg", b.azimuth * (180.0 / kPi));
    json.IntegerField("rays", s.rays);
    json.IntegerField("spots", s.spots);
    json.Key("chiefR");
    if (s.hasChief) {
        json.BeginArray();
        json.Number(s.chief.x);
        json.Number(s.chief.y);
        json.EndArray();
    } else {
        json.Null();
    }
    if (s.spots == 0) {
        // No spot, no centroid and no radii: null, not the zeros of an empty sum.
        NullFields(json,
                   {"centroidR", "rmsRadiusR", "geometricRadiusR", "rmsInAiry", "geometricInAiry"});
        // The µm keys follow the same rule as for a bundle with spots: they exist when there is a
        // scale. The arcsecond keys are left out here, not set to null.
        if (u.physical()) NullFields(json, {"rmsRadiusUm", "geometricRadiusUm"});
        json.EndObject();
        // The object was closed just above; the early return keeps the zero sums from being
        // written a second time under the same keys.
        return;
    }
    Point(json, "centroidR", s.centroid);
    json.NumberField("rmsRadiusR", s.rmsRadius);
    json.NumberField("geometricRadiusR", s.geometricRadius);
    json.NumberField("rmsInAiry", s.rmsInAiry);
    json.NumberField("geometricInAiry", s.geometricInAiry);
    if (u.physical()) {
        // Micrometres in one R: with a radius of 2000 mm this is 2,000,000, so an rms radius of
        // 0.000005 R is written as 10 µm.
        const double um = u.radiusMm * kMicrometresPerMillimetre;
        json.NumberField("rmsRadiusUm", s.rmsRadius * um);
        json.NumberField("geometricRadiusUm", s.geometricRadius * um);
        // The angle is a length divided by the focal length, so a zero or negative focal length
        // leaves these two keys out. Both lengths are in R, which cancels and gives radians:
        // 0.000001 / 0.5 is 0.000002 rad, or about 0.41 arcseconds.
        if (f.focalLength > 0.0) {
            json.NumberField("rmsRadiusArcsec", s.rmsRadius / f.focalLength * kArcsecondsPerRadian);
            json.NumberField("geometricRadiusArcsec",
                             s.geometricRadius / f.focalLength * kArcsecondsPerRadian);
        }
    }
    json.EndObject();
}

// Writes one member per focus, keyed by FocusName, so the indices must give distinct names or the
// object would repeat a key.
void WriteStatistics(JsonWriter& json, const SpotAnalysis& spots, const ReportUnits& u) {
    json.Key("statistics");
    json.BeginObject();
    for (const FocusAnalysis& f : spots.focus) {
        // With no bundles the loop ends on its first pass and "statistics" is an empty object
        // rather than null.
        if (spots.bundles.empty()) break;
        json.Key(FocusName(f.index));
        json.BeginObject();
        json.NumberField("planeZR", f.modelPlaneZ);
        json.NumberField("airyRadiusR", f.airyRadius);
        json.NumberField("fNumber", f.fNumber);
        json.NumberField("workingFNumber", f.workingFNumber);
        json.NumberField("numericalAperture", f.numericalAperture);
        json.NumberField("focalLengthR", f.focalLength);
        json.Key("plateScaleArcsecPerR");
        // Here the key is already written, so a value has to follow: null stands in when the focal
        // length cannot be divided by.
        if (f.focalLength > 0.0) {
            json.Number(kArcsecondsPerRadian / f.focalLength);
        } else {
            json.Null();
        }
        if (u.physical()) {
            json.NumberField("planeZMm", f.modelPlaneZ * u.radiusMm);
            json.NumberField("airyRadiusUm", f.airyRadius * u.radiusMm * kMicrometresPerMillimetre);
            json.NumberField("focalLengthMm", f.focalLength * u.radiusMm);
            json.Key("plateScaleArcsecPerMm");
            if (f.focalLength > 0.0) {
                // The product is the focal length in mm: 0.5 R with a radius of 2000 mm is 1000
                // mm, which gives about 206.3 arcseconds per mm.
                json.Number(kArcsecondsPerRadian / (f.focalLength * u.radiusMm));
            } else {
                json.Null();
            }
        }
        json.Key("bundles");
        json.BeginArray();
        for (size_t i = 0; i < spots.bundles.size(); ++i) {
            // f.statistics is indexed without a check and needs at least as many entries as
            // spots.bundles.
            WriteBundleStatistics(json, spots.bundles[i], f.statistics[i], f, u);
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndObject();
}

// An array of lengths in R scaled by `factor` (1, or µm per R).
template <typename Get>
void Lengths(JsonWriter& json, const char* name, const std::vector<ThroughFocusSample>& samples,
             double factor, Get get) {
    // Entries keep the order of the samples, so the same index in two arrays written from one
    // curve means the same plane.
    json.Key(name);
    json.BeginArray();
    for (const ThroughFocusSample& s : samples)
        json.Number(factor == 1.0 ? get(s) : get(s) * factor);
    json.EndArray();
}

void WriteThroughFocus(JsonWriter& json, const SpotAnalysis& spots, const ReportUnits& u) {
    json.Key("throughFocus");
    // The first focus speaks for all: if it has no curves, no sweep is written. The bundles are
    // tested first, and once there are some, focus[0] is read, so at least one focus must exist.
    if (spots.bundles.empty() || spots.focus[0].curves.empty()) {
        json.Null();
        return;
    }
    json.BeginObject();
    for (const FocusAnalysis& f : spots.focus) {
        json.Key(FocusName(f.index));
        json.BeginObject();
        json.NumberField("nominalPlaneZR", f.modelPlaneZ);
        json.NumberField("halfRangeR", f.sweep.halfRange);
        json.NumberField("stepR", f.sweep.step);
        if (u.physical()) {
            json.NumberField("halfRangeUm",
                             f.sweep.halfRange * u.radiusMm * kMicrometresPerMillimetre);
            json.NumberField("stepUm", f.sweep.step * u.radiusMm * kMicrometresPerMillimetre);
        }
        // Computed even without a scale, but each use below is behind a physical() test.
        const double um = u.radiusMm * kMicrometresPerMillimetre;
        auto offset = [](const ThroughFocusSample& s) { return s.offset; };
        auto rms = [](const ThroughFocusSample& s) { return s.rmsRadius; };
        auto geometric = [](const ThroughFocusSample& s) { return s.geometricRadius; };
        // The offsets are written once per focus, as the bundles below carry none of their own.
        // They are wrapped in samples with zero radii just so that Lengths can write them.
        std::vector<ThroughFocusSample> planes;
        for (double o : SweepOffsets(f.sweep)) planes.push_back({o, 0.0, 0.0});
        Lengths(json, "offsetsR", planes, 1.0, offset);
        if (u.physical()) Lengths(json, "offsetsUm", planes, um, offset);
        json.Key("bundles");
        json.BeginArray();
        for (size_t i = 0; i < spots.bundles.size(); ++i) {
            const ThroughFocusCurve& c = f.curves[i];
            json.BeginObject();
            json.IntegerField("bundle", spots.bundles[i].bundle);
            if (c.samples.empty()) {
                // Left out of the sweep: it has no spots.
                NullFields(json, {"rmsRadiusR", "geometricRadiusR"});
                if (u.physical()) NullFields(json, {"rmsRadiusUm", "geometricRadiusUm"});
                NullFields(json, {"best"});
                json.EndObject();
                continue;
            }
            Lengths(json, "rmsRadiusR", c.samples, 1.0, rms);
            Lengths(json, "geometricRadiusR", c.samples, 1.0, geometric);
            if (u.physical()) {
                Lengths(json, "rmsRadiusUm", c.samples, um, rms);
                Lengths(json, "geometricRadiusUm", c.samples, um, geometric);
            }
            json.Key("best");
            json.BeginObject();
            // The best focus comes from the curve's own stored result; it is not searched for
            // among the samples here.
            json.NumberField("offsetR", c.best.offset);
            json.NumberField("rmsRadiusR", c.best.rmsRadius);
            if (u.physical()) {
                json.NumberField("offsetUm", c.best.offset * um);
                json.NumberField("rmsRadiusUm", c.best.rmsRadius * um);
            }
            json.Key("bracketed");
            json.Bool(c.best.bracketed);
            json.EndObject();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndObject();
}

}  // namespace

// An empty name or file is written as null, so a reader never has to treat an empty string as a
// special case.
void WriteDesignMember(JsonWriter& json, const DesignLabel& design) {
    json.Key("design");
    json.BeginObject();
    json.Key("name");
    if (design.name.empty()) {
        json.Null();
    } else {
        json.String(design.name);
    }
    json.Key("file");
    if (design.file.empty()) {
        json.Null();
    } else {
        json.String(design.file);
    }
    json.EndObject();
}

// The "throughFocus" key is written in either case; null can mean that no sweep was asked for or
// that the analysis holds none.
void WriteAnalysisMembers(JsonWriter& json, const SpotAnalysis& spots, const ReportUnits& units,
                          bool throughFocus) {
    WriteUnits(json, units);
    WriteStatistics(json, spots, units);
    if (throughFocus) {
        WriteThroughFocus(json, spots, units);
    } else {
        json.Key("throughFocus");
        json.Null();
    }
}
