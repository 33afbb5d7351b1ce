#pragma once

namespace velkora {

// Sets the process heap up for this program where the allocator it is linked
// with allows (mimalloc on Linux); does nothing otherwise. Call it first thing
// in main.
// - 2 MiB pages where the kernel gives them: opening a large box decodes its
//   whole file into fresh heap memory, several times the file's size.
// - Freed memory is handed back to the system only after it has lain unused
//   for a second: the window frees and takes again pictures and widgets of
//   the same sizes many times a second, and each page handed back in between
//   is faulted in again at its next use.
// On 4 KiB pages every first touch of a page is a fault, and on virtual
// machines those faults cost more than the work that touches the memory.
void setUpProcessHeap();

}  // namespace velkora
