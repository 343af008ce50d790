/*
 * Puts the shared trace log back to its idle value in one assignment.
 */
#include "model/trace_log.h"

void ResetTraceLog() { Trace = kIdleTraceLog; }
