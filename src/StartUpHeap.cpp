#include "StartUpHeap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// More than the main window takes up to its first paint (about 2.7 MB, the 1.3 MB window image included).
constexpr std::size_t StartUpHeapSize = 4 << 20;

} // namespace

// A fresh page costs a trap to the kernel on first touch, about 11 µs in a virtual machine, and the first window
// touches some 500 of them, most in the image it is painted into. Mapping them in one call on another thread costs
// the start nothing. The heap keeps blocks up to window-image size instead of mapping each afresh, and keeps what
// is freed, so the pages prepared here are the ones the window gets.
void PrepareStartUpHeap() {
    if (mallopt(M_MMAP_THRESHOLD, 2 * StartUpHeapSize) == 0 || mallopt(M_TRIM_THRESHOLD, 4 * StartUpHeapSize) == 0)
        return;
    // Grows the heap's free top by the block; only its address range is used, and mapping never changes contents.
    void* block = std::malloc(StartUpHeapSize);
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    if (!first) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + StartUpHeapSize) & ~(page - 1);
    try {
        std::thread([start, end] {
            madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        }).detach();
    } catch (const std::system_error&) {
        // Without the thread the pages are mapped as they are first touched, as they would be anyway.
    }
}
