// The one model record and its return to the start.
#include "model/records.h"

#include <cstdlib>

#include "model/blank_record.h"
#include "platform/tone.h"

ModelRecord Model;

namespace {

// Every ring slot of every table, whatever the table's count or the bundle
// pattern say: a reset may follow a build that stopped half way.
void FreeRings(RayTable& table) {
    for (RayRecord* rays : table.rings) std::free(rays);
}

void FreeEveryRayArray(ModelRecord& model) {
    FreeRings(model.profileFan);
    FreeRings(model.singleRay);
    FreeRings(model.displayBundlePattern2);
    FreeRings(model.displayBundlePattern3);
    FreeRings(model.fieldBundlePattern1);
    for (RayTable& set : model.fieldBundlesPattern2) FreeRings(set);
    for (RayTable& set : model.fieldBundlesPattern3) FreeRings(set);
}

}  // namespace

const ModelRecord& BlankModelRecord() { return BlankRecord<ModelRecord>(); }

void ResetModelRecord() {
    FreeEveryRayArray(Model);
    ResetToBlank(Model);
    ClearRecordedTones();
}
