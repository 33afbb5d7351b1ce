#pragma once

namespace velkora {

// Lets the process heap hand out memory in 2 MiB pages where the allocator the
// program is linked with can (mimalloc on Linux); does nothing otherwise. Call
// it first thing in main. Opening a large box decodes its whole file into
// fresh heap memory, several times the file's size; on 4 KiB pages every
// first touch of a page is a fault, and on virtual machines those faults cost
// more than the decoding itself.
void useLargeHeapPages();

}  // namespace velkora
