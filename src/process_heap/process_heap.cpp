#include "process_heap/process_heap.h"

#if defined(VELKORA_WITH_MIMALLOC)
#include <mimalloc.h>
#endif

namespace velkora {

void setUpProcessHeap() {
#if defined(VELKORA_WITH_MIMALLOC)
    // Asks the kernel for transparent huge pages on the allocator's segments
    // (madvise), falling back to normal pages where it refuses.
    mi_option_set_enabled(mi_option_large_os_pages, true);
    // In milliseconds; the allocator's own default is 25.
    mi_option_set(mi_option_decommit_delay, 1000);
#endif
}

}  // namespace velkora
