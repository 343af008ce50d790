#include "model/telescope_design.h"

TelescopeDesign BuiltinDesign() {
    TelescopeDesign d{};
    d.f1Z = 0.9;
    d.f1ToF2 = 0.2;
    d.hasF2Z = false;
    d.f2Z = 0.0;
    d.secondaryZ = 0.3520547945205481;
    d.tertiaryZ = 1.228;
    d.quaternaryZ = 1.0679999999999998;
    d.entranceRadius = 0.20833333333333334;  // 5/24
    d.exitAperture = 0.18;
    const double fields[kFieldBundleCount] = {0.0, 0.5, 1.0, 1.5, 2.0};
    for (int c = 0; c < kFieldBundleCount; ++c) d.fieldAnglesArcmin[c] = fields[c];
    d.hasPathToF1 = false;
    d.pathToF1 = 0.0;
    // The axial relay path of these vertices rounds to 0.5200000000000004;
    // the mirrors were generated with this value, three units in the last
    // place lower.
    d.hasRelayPath = true;
    d.relayPath = 0.5200000000000001;
    d.hasRadiusMm = false;
    d.radiusMm = kBuiltinRadiusMm;
    d.hasWavelengthNm = false;
    d.wavelengthNm = kBuiltinWavelengthNm;
    return d;
}

double WavelengthInRadii(double wavelengthNm, double radiusMm) {
    return wavelengthNm / (radiusMm * kNanometresPerMillimetre);
}

double WavelengthInRadii(const TelescopeDesign& design) {
    return WavelengthInRadii(design.wavelengthNm, design.radiusMm);
}

double F2ZOf(const TelescopeDesign& design) {
    return design.hasF2Z ? design.f2Z : design.f1Z + design.f1ToF2;
}

double F1ToF2Of(const TelescopeDesign& design) {
    return design.hasF2Z ? design.f2Z - design.f1Z : design.f1ToF2;
}

// Down the tube to the primary's vertex (z = 1), back to the secondary's
// vertex, forward to F1.
double AxialPathToF1(const TelescopeDesign& design) {
    return 1.0 + (1.0 - design.secondaryZ) + (design.f1Z - design.secondaryZ);
}

// F1 forward to the tertiary's vertex, back to the quaternary's, forward to F2.
double AxialRelayPath(const TelescopeDesign& design) {
    return (design.tertiaryZ - design.f1Z) + (design.tertiaryZ - design.quaternaryZ) +
           (F2ZOf(design) - design.quaternaryZ);
}

double PathToF1Of(const TelescopeDesign& design) {
    return design.hasPathToF1 ? design.pathToF1 : AxialPathToF1(design);
}

double RelayPathOf(const TelescopeDesign& design) {
    return design.hasRelayPath ? design.relayPath : AxialRelayPath(design);
}
