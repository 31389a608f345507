// The heap the first window is built and painted in, made ready beside the application's own start.
#pragma once

// Reserves the heap the first window needs and has its pages mapped by a thread of its own, so that building and
// painting the window find memory ready instead of stopping at each fresh page.
void PrepareStartUpHeap();
