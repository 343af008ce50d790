// The mirror export of a built model: the four mirrors' sag tables and fits,
// the system the fits make, the foci and the stop, and how well that system
// reproduces the generated one. Taken in model coordinates, before the scene
// is centred, so every z is measured from the primary's centre of curvature.
#pragma once

#include <vector>

#include "prescription/fitted_system.h"
#include "prescription/reproduction.h"
#include "prescription/sag_table.h"

struct MirrorExport {
    int order;                          // highest even power of the fits
    SagTable tables[kMirrorCount + 1];  // by surface index; [0] unused
    FittedSystem system;                // the fits with their vertices
    double entranceZ;                   // the entrance plane, where the light starts
    double f1Z, f2Z;                    // the two foci on the axis
    double f1NominalZ, f2NominalZ;      // the nominal image planes
    double entranceRadius;              // the primary's semi-aperture: the aperture stop
    double primaryHoleRadius;           // the primary's central hole, through which F2 is reached
    double exitAperture;                // sine of the marginal ray's angle at F2
    std::vector<double> fieldAnglesDegrees;  // the design's fields, whatever the pattern
    std::vector<FieldReproduction> fields;
};

// The export of the model as it stands; it must still be in model
// coordinates (BuildRequest.centreScene false, before CentreModelBuild).
MirrorExport ExportMirrors(int order);
