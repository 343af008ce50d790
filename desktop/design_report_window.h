// Windows > "Design Report": the design report as text (design table, lost
// rays and tones in words, spot statistics on the nominal and the current
// planes), selectable and copyable, and saved as text or as the spots' CSV.
#pragma once

void OpenDesignReportWindow();
// The current planes changed: the report's last section follows.
void RefreshDesignReportWindow();
