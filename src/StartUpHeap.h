// Memory the first window takes from the heap, readied beside the application's own start.
#pragma once

#include <cstdint>

// Grows the heap by about what the first window takes, so that another thread can map its pages in one call
// (MapAhead) while the window is being made, instead of the window stopping at each fresh page: in a virtual
// machine a page taken by a fault costs several microseconds more, and the window takes some 500 of them, mostly
// for the image it is painted into. A block the size of that image is moreover held back until its pages have
// been written once, which in a virtual machine costs as much again on a page's first write, and then handed back
// for the image to take.
class TStartUpHeap {
public:
    TStartUpHeap();
    ~TStartUpHeap();
    TStartUpHeap(const TStartUpHeap&) = delete;
    TStartUpHeap& operator=(const TStartUpHeap&) = delete;

    // Once, on another thread than the window's: mapping a page leaves its contents as they are.
    void MapAhead() noexcept;

private:
    void* held_ = nullptr;
    std::uintptr_t first_ = 0, end_ = 0;
};
