// What the fault tests read of their own process: CPU time, memory, threads and open files.
#pragma once

#include <chrono>
#include <cstddef>
#include <QString>

namespace gauges {

// User and system CPU time of the whole process so far.
std::chrono::microseconds CpuTime();

// Bytes the program holds on the heap now (freed blocks waiting in a sanitizer's quarantine not counted).
std::size_t LiveHeapBytes();

// Whether the program runs under AddressSanitizer, whose quarantine of freed blocks swells the resident size.
bool UnderAddressSanitizer();

// A field of /proc/self/status in kB: "VmRSS", "VmHWM".
long StatusKb(const char* field);

// Threads of the process now.
int Threads();

// Descriptors the process has open, of every kind.
int OpenDescriptors();

// Descriptors of the process open on the given path.
int OpenDescriptorsOn(const QString& path);

} // namespace gauges
