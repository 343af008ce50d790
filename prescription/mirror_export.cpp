/*
 * Gathers a built model's mirrors into one record. Each mirror's sag table is taken first, and its
 * fit and vertex height make the fitted mirror; the foci, radii and angles are copied from the
 * model's globals.
 */
#include "prescription/mirror_export.h"

#include <cassert>

#include "model/records.h"

MirrorExport ExportMirrors(int order) {
    assert(!SceneCentred && "export the mirrors before the scene is centred");
    MirrorExport e;
    e.order = order;
    for (int k = kFirstMirror; k <= kLastMirror; ++k) {
        e.tables[k] = SagTableOf(k);
        e.system.mirrors[k] = {e.tables[k].vertexZ, FitMirror(e.tables[k], order)};
    }
    e.entranceZ = Surfaces[0].vertex.z;
    e.f1Z = F1Z;
    e.f2Z = F2SceneZ();
    e.f1NominalZ = F1NominalZ;
    e.f2NominalZ = F2NominalZ;
    e.entranceRadius = Surfaces[kFirstMirror].semiAperture;
    e.primaryHoleRadius = Surfaces[kFirstMirror].innerRadius;
    e.exitAperture = ExitAperture;
    // Must follow the loop, since the comparison traces rays through the mirrors it fills.
    e.fields = CompareWithGenerated(e.system);
    e.fieldAnglesDegrees.assign(FieldAnglesDegrees, FieldAnglesDegrees + kFieldBundleCount);
    return e;
}
