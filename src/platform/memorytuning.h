#pragma once

// How the program keeps memory it has freed. A long job (the print dialog's
// walk, a club entry file, reading or taking over an entry) frees megabytes
// of rows and then builds the next ones (the file's schema check, the next
// report). The C library would hand the freed memory back to the system at
// once and fault every page in again for the next step; the program keeps up
// to 64 MB of it instead, and serves blocks of up to 32 MB from its heap.
namespace MemoryTuning {
// Once, at the start of the program, before the application object.
void install();
}
