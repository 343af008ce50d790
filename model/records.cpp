// The one model record and its return to the start.
#include "model/records.h"

#include <cstdlib>

#include "model/blank_record.h"
#include "platform/tone.h"

ModelRecord Model;

const ModelRecord& BlankModelRecord() { return BlankRecord<ModelRecord>(); }

void ResetModelRecord() {
    // Every ring slot of every table, whatever the table's count or the bundle
    // pattern say: a reset may follow a build that stopped half way.
    ForEachRayTable(Model, [](RayTable& table) {
        for (RayRecord* rays : table.rings) std::free(rays);
    });
    ResetToBlank(Model);
    ClearRecordedTones();
}
