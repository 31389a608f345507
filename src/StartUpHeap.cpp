#include "StartUpHeap.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// More than the main window takes from the heap up to its first paint (about 2.7 MB), and a little more than the
// image it is painted into (625 × 510 pixels of 4 bytes).
constexpr std::size_t StartUpHeapSize = 4 << 20;
constexpr std::size_t WindowImageSize = 1536 << 10;

// Maps the whole pages of [start, start + size) in one call.
void MapPages(std::uintptr_t start, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (start + page - 1) & ~(page - 1), end = (start + size) & ~(page - 1);
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace

TStartUpHeap::TStartUpHeap() {
    // Blocks up to window-image size come from the heap instead of being mapped afresh each, and the heap keeps
    // what is freed: the pages readied here are then the ones the window gets.
    if (mallopt(M_MMAP_THRESHOLD, 2 * StartUpHeapSize) == 0 || mallopt(M_TRIM_THRESHOLD, 4 * StartUpHeapSize) == 0)
        return;
    held_ = std::malloc(WindowImageSize);
    // Leaves the heap's free top that much larger; only the addresses are kept.
    void* block = std::malloc(StartUpHeapSize);
    first_ = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    if (first_) end_ = first_ + StartUpHeapSize;
}

TStartUpHeap::~TStartUpHeap() {
    std::free(held_);
}

void TStartUpHeap::MapAhead() noexcept {
    MapPages(first_, end_ - first_);
    if (!held_) return;
    MapPages(reinterpret_cast<std::uintptr_t>(held_), WindowImageSize);
    std::memset(held_, 0, WindowImageSize);
    std::free(std::exchange(held_, nullptr));
}
