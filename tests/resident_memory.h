// The resident memory of this process, for the checks that a long session
// keeps its memory flat.
#pragma once

// Resident set size in kilobytes, from /proc/self/statm.
long ResidentKilobytes();

// False under AddressSanitizer: its quarantine keeps freed memory resident on
// purpose, so resident memory says nothing about the program there.
bool ResidentMemoryIsMeaningful();
