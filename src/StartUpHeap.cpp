#include "StartUpHeap.h"

#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// More than the main window takes from the heap up to its first paint (about 2.7 MB, the 1.3 MB image it is
// painted into included).
constexpr std::size_t StartUpHeapSize = 4 << 20;

} // namespace

TStartUpHeap::TStartUpHeap() {
    // Blocks up to window-image size come from the heap instead of being mapped afresh each, and the heap keeps
    // what is freed: the pages mapped ahead are then the ones the window gets.
    if (mallopt(M_MMAP_THRESHOLD, 2 * StartUpHeapSize) == 0 || mallopt(M_TRIM_THRESHOLD, 4 * StartUpHeapSize) == 0)
        return;
    // Leaves the heap's free top that much larger; only the addresses are kept.
    void* block = std::malloc(StartUpHeapSize);
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    if (!first) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    first_ = (first + page - 1) & ~(page - 1);
    end_ = (first + StartUpHeapSize) & ~(page - 1);
}

void TStartUpHeap::MapAhead() const noexcept {
    if (first_ != end_) madvise(reinterpret_cast<void*>(first_), end_ - first_, MADV_POPULATE_WRITE);
}
