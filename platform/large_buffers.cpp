// Window surfaces, back buffers and images are large and change size with every
// resize. glibc serves a large block from its own mapping and unmaps it when freed,
// but by default it raises that threshold each time such a block is freed, so
// after a few resizes the next buffers come from the heap, where freed space is
// kept and fragments: resident memory then climbs with every size the window
// takes. A fixed threshold keeps every buffer of a surface's size in a mapping of
// its own, returned to the system the moment the surface goes.
#include <malloc.h>

void ReturnLargeBuffersToTheSystem() {
    constexpr int kLargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}
