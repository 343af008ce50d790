// The mirror export's files. Every double is written in its shortest form that
// reads back to the same double, so a script that refits the exported table
// starts from exactly the points the fit saw.
#include "analysis/mirror_export_files.h"

#include <cmath>

#include <fmt/format.h>

#include "analysis/analysis_json.h"
#include "analysis/prescription_text.h"
#include "analysis/report_json.h"
#include "analysis/report_text.h"
#include "analysis/spots_csv.h"
#include "model/constants.h"

namespace {

// Turns one MirrorExport into the texts of the export's files, held in memory and paired with
// their names. Each writer walks the mirrors or the fields and builds its text from values held in
// units of R; when the units are physical it adds further columns or fields in mm, µm or nm beside
// them. Every CSV writer states its columns twice, in the header and in the rows, under the same
// conditions, so both have to change together. The file names and their contents are matched by
// position.
std::string D(double value) { return ShortestDouble(value); }

double Radius(const MirrorFit& fit) { return 1.0 / fit.curvature; }

// The power of coefficient k (0: A4).
int PowerOf(size_t k) { return 4 + 2 * static_cast<int>(k); }

// Writes one row per sag point of mirror k, where k is the surface number that indexes both the
// fitted mirrors and the tables.
std::string SagCsv(const MirrorExport& e, int k, const ReportUnits& u) {
    const MirrorFit& fit = e.system.mirrors[k].fit;
    std::string csv = "fan_ray,r_R,sag_R,slope,residual_R";
    if (u.physical()) csv += ",r_mm,sag_mm,residual_nm";
    csv += "\n";
    for (const SagPoint& p : e.tables[k].points) {
        // Table minus fit, so it is positive where the tabulated surface lies further towards +z
        // than the fit. It is formed in R and scaled afterwards: with R = 220 mm, 1e-9 R becomes
        // 0.22 nm.
        const double residual = p.sag - FittedSag(fit, p.r);
        csv += fmt::format("{},{},{},{},{}", p.fanRay, D(p.r), D(p.sag), D(p.slope), D(residual));
        // The slope is a ratio of lengths and needs no second column.
        if (u.physical()) {
            csv += fmt::format(",{},{},{}", D(p.r * u.radiusMm), D(p.sag * u.radiusMm),
                               D(residual * u.radiusMm * kNanometresPerMillimetre));
        }
        csv += "\n";
    }
    return csv;
}

std::string FitsCsv(const MirrorExport& e, const ReportUnits& u) {
    std::string csv = "mirror,surface,vertex_z_R,radius_R,conic,semi_aperture_R";
    // The header counts its columns from e.order, but the rows write whatever coefficients the fit
    // holds, so the two must agree: order 8 names A4, A6 and A8 and needs three coefficients. An
    // order below 4 names none.
    for (int n = 4; n <= e.order; n += 2) csv += fmt::format(",A{}_R", n);
    csv += ",residual_rms_R,residual_pv_R,residual_area_rms_R";
    if (u.physical()) {
        csv += ",vertex_z_mm,radius_mm,semi_aperture_mm";
        for (int n = 4; n <= e.order; n += 2) csv += fmt::format(",A{}_mm", n);
        csv += ",residual_rms_nm,residual_pv_nm,residual_area_rms_nm";
    }
    csv += "\n";
    for (int k = kFirstMirror; k <= kLastMirror; ++k) {
        const FittedMirror& m = e.system.mirrors[k];
        csv += fmt::format("{},{},{},{},{},{}", MirrorName(k), k, D(m.vertexZ), D(Radius(m.fit)),
                           D(m.fit.conic), D(e.tables[k].semiAperture));
        for (double a : m.fit.coefficients) csv += "," + D(a);
        csv += fmt::format(",{},{},{}", D(m.fit.residualRms), D(m.fit.residualPv),
                           D(m.fit.residualAreaRms));
        if (u.physical()) {
            csv +=
                fmt::format(",{},{},{}", D(m.vertexZ * u.radiusMm), D(Radius(m.fit) * u.radiusMm),
                            D(e.tables[k].semiAperture * u.radiusMm));
            // A_n r^n is a length: in mm, A_n scales by R^(1 - n).
            for (size_t c = 0; c < m.fit.coefficients.size(); ++c) {
                // The sag in mm is R · A4 · (r/R)^4, which leaves A4 / R^3 in front of r^4. With R
                // = 220 mm, A4 is divided by 220^3 = 10648000 and A6 by 220^5.
                csv += "," + D(m.fit.coefficients[c] / std::pow(u.radiusMm, PowerOf(c) - 1));
            }
            const double nm = u.radiusMm * kNanometresPerMillimetre;
            csv += fmt::format(",{},{},{}", D(m.fit.residualRms * nm), D(m.fit.residualPv * nm),
                               D(m.fit.residualAreaRms * nm));
        }
        csv += "\n";
    }
    return csv;
}

// Writes one row per traced field; with no fields the file is just its header line.
std::string ReproductionCsv(const MirrorExport& e, const ReportUnits& u) {
    std::string csv =
        "bundle,field_arcmin,rays,lost,spot_difference_F1_R,spot_difference_F2_R,"
        "wavefront_difference_R,wavefront_difference_waves,generated_wavefront_R";
    if (u.physical()) csv += ",spot_difference_F1_um,spot_difference_F2_um,wavefront_difference_nm";
    csv += "\n";
    for (const FieldReproduction& f : e.fields) {
        // The wavefront difference appears in R and in waves whatever the units. At 550 nm and R =
        // 220 mm a wave is 2.5e-6 R, so 2.5e-8 R reads as 0.01 waves.
        csv += fmt::format("{},{},{},{},{},{},{},{},{}", f.bundle,
                           D(f.thetaDegrees * kArcminPerDegree), f.rays, f.lost,
                           D(f.spotDifferenceF1), D(f.spotDifferenceF2), D(f.wavefrontDifference),
                           D(f.wavefrontDifference / u.wavelengthR()), D(f.generatedWavefront));
        if (u.physical()) {
            // Spot differences go to µm and the wavefront difference to nm, so the wavefront has
            // its own factor rather than sharing this one.
            const double um = u.radiusMm * kMicrometresPerMillimetre;
            csv += fmt::format(",{},{},{}", D(f.spotDifferenceF1 * um), D(f.spotDifferenceF2 * um),
                               D(f.wavefrontDifference * u.radiusMm * kNanometresPerMillimetre));
        }
        csv += "\n";
    }
    return csv;
}

// Writes one member of all the points as a flat array. The member pointer takes doubles only,
// which is why the integer fanRay has its own loop in ExportJson.
void NumberArray(JsonWriter& json, const char* key, const std::vector<SagPoint>& points,
                 double SagPoint::*member) {
    json.Key(key);
    json.BeginArray();
    for (const SagPoint& p : points) json.Number(p.*member);
    json.EndArray();
}

// Writes the key as well as the object, so it has to be called while the mirror's object is open.
void WriteFitJson(JsonWriter& json, const MirrorFit& fit, const ReportUnits& u) {
    json.Key("fit");
    json.BeginObject();
    json.NumberField("curvature", fit.curvature);
    json.NumberField("radius", Radius(fit));
    json.NumberField("conic", fit.conic);
    json.Key("coefficients");
    json.BeginArray();
    // Each coefficient carries its power, so a reader need not infer it from the position: index 0
    // is written with power 4, index 2 with power 8.
    for (size_t c = 0; c < fit.coefficients.size(); ++c) {
        json.BeginObject();
        json.IntegerField("power", PowerOf(c));
        json.NumberField("value", fit.coefficients[c]);
        json.EndObject();
    }
    json.EndArray();
    json.NumberField("residualRms", fit.residualRms);
    json.NumberField("residualPv", fit.residualPv);
    json.NumberField("residualAreaRms", fit.residualAreaRms);
    // Only the residuals gain a physical twin here; radius and coefficients stay in R, unlike in
    // fits.csv.
    if (u.physical()) {
        const double nm = u.radiusMm * kNanometresPerMillimetre;
        json.NumberField("residualRmsNm", fit.residualRms * nm);
        json.NumberField("residualPvNm", fit.residualPv * nm);
        json.NumberField("residualAreaRmsNm", fit.residualAreaRms * nm);
    }
    json.EndObject();
}

// Nests the calls to match the JSON: every Begin has its End, and a Key comes directly before the
// value or container it names.
std::string ExportJson(const MirrorExport& e, const ReportUnits& u, const std::string& name) {
    JsonWriter json;
    json.BeginObject();
    json.StringField("design", name);
    WriteUnits(json, u);
    json.IntegerField("fitOrder", e.order);
    json.NumberField("entranceZ", e.entranceZ);
    json.NumberField("stopSemiAperture", e.entranceRadius);
    json.NumberField("primaryHoleRadius", e.primaryHoleRadius);
    json.NumberField("exitAperture", e.exitAperture);
    json.NumberField("f1Z", e.f1Z);
    json.NumberField("f2Z", e.f2Z);
    json.Key("mirrors");
    json.BeginArray();
    for (int k = kFirstMirror; k <= kLastMirror; ++k) {
        const SagTable& t = e.tables[k];
        json.BeginObject();
        json.IntegerField("surface", k);
        json.StringField("name", MirrorName(k));
        json.NumberField("vertexZ", t.vertexZ);
        json.NumberField("semiAperture", t.semiAperture);
        WriteFitJson(json, e.system.mirrors[k].fit, u);
        // Four parallel arrays: entry i of fanRay, r, z and slope describes the same point. Here z
        // is the sag, not the position in the global frame that vertexZ gives.
        json.Key("sag");
        json.BeginObject();
        json.Key("fanRay");
        json.BeginArray();
        for (const SagPoint& p : t.points) json.Integer(p.fanRay);
        json.EndArray();
        NumberArray(json, "r", t.points, &SagPoint::r);
        NumberArray(json, "z", t.points, &SagPoint::sag);
        NumberArray(json, "slope", t.points, &SagPoint::slope);
        json.EndObject();
        json.EndObject();
    }
    json.EndArray();
    json.Key("reproduction");
    json.BeginArray();
    for (const FieldReproduction& f : e.fields) {
        json.BeginObject();
        json.IntegerField("bundle", f.bundle);
        json.NumberField("fieldArcmin", f.thetaDegrees * kArcminPerDegree);
        json.IntegerField("rays", f.rays);
        json.IntegerField("lost", f.lost);
        json.NumberField("spotDifferenceF1", f.spotDifferenceF1);
        json.NumberField("spotDifferenceF2", f.spotDifferenceF2);
        json.NumberField("wavefrontDifference", f.wavefrontDifference);
        json.NumberField("wavefrontDifferenceWaves", f.wavefrontDifference / u.wavelengthR());
        json.NumberField("generatedWavefront", f.generatedWavefront);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text() + "\n";
}

}  // namespace

// The order is a contract with MirrorExportFiles, which picks names by index: four fixed files,
// then one sag file per mirror.
std::vector<std::string> MirrorExportFileNames() {
    std::vector<std::string> names = {"prescription.txt", "mirrors.json", "fits.csv",
                                      "reproduction.csv"};
    for (int k = kFirstMirror; k <= kLastMirror; ++k)
        names.push_back(fmt::format("sag-{}.csv", MirrorName(k)));
    return names;
}

std::vector<ExportFile> MirrorExportFiles(const MirrorExport& e, const ReportUnits& u,
                                          const std::string& designName) {
    const std::vector<std::string> names = MirrorExportFileNames();
    std::vector<ExportFile> files = {{names[0], PrescriptionText(e, u, designName)},
                                     {names[1], ExportJson(e, u, designName)},
                                     {names[2], FitsCsv(e, u)},
                                     {names[3], ReproductionCsv(e, u)}};
    for (int k = kFirstMirror; k <= kLastMirror; ++k)
        files.push_back({names[3 + k], SagCsv(e, k, u)});
    return files;
}
