/*
 * Resets the view flags alone, leaving camera and scene centre untouched.
 */
#include "view3d/view_flags.h"

#include "model/blank_record.h"

void SetStartUpViewFlags() { ResetToBlank(View3D.flags); }
