/*
 * Holds the trace log that threads without a lane write; resetting restores its initial values.
 */
#include "model/trace_log.h"

TraceLog Trace = {TracePhase::Other, {}, -1, -1, -1, -1};

void ResetTraceLog() { Trace = TraceLog{TracePhase::Other, {}, -1, -1, -1, -1}; }
