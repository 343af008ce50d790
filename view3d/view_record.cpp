/*
 * Resets the one shared record in place, so references to its members stay valid.
 */
#include "view3d/view_record.h"

#include "model/blank_record.h"

ViewRecord View3D;

void ResetViewRecord() { ResetToBlank(View3D); }
