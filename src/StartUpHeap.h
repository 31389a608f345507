// Memory the first window takes from the heap, readied beside the application's own start.
#pragma once

#include <cstdint>

// Grows the heap by about what the first window takes, so that another thread can map its pages in one call
// (MapAhead) while the window is being made, instead of the window stopping at each fresh page: in a virtual
// machine a page taken by a fault costs several microseconds more, and the window takes some 500 of them, mostly
// for the image it is painted into.
class TStartUpHeap {
public:
    TStartUpHeap();

    // On any thread, at any time: mapping a page leaves its contents as they are.
    void MapAhead() const noexcept;

private:
    std::uintptr_t first_ = 0, end_ = 0;
};
