#include "CaptureCheck.h"

#include "receiver/CaptureBursts.h"

namespace {

constexpr std::int64_t OneSecondMs = 1000;
// Bytes read at once, whatever pieces they come in: a burst is cut in two only where batches meet, and a capture
// without times loses no more than a second there.
constexpr std::size_t BatchBytes = 1024 * 1024;

} // namespace

void TCaptureReading::Read(std::string_view bytes) {
    if (Held.empty() && bytes.size() >= BatchBytes) {
        const std::size_t lineEnd = bytes.rfind('\n');
        if (lineEnd == std::string_view::npos) {
            Held.append(bytes);
            return;
        }
        ReadLines(bytes.substr(0, lineEnd + 1));
        Held.append(bytes.substr(lineEnd + 1));
        return;
    }
    Held.append(bytes);
    if (Held.size() < BatchBytes) return;
    const std::size_t lineEnd = Held.rfind('\n');
    if (lineEnd == std::string::npos) return;
    ReadLines(std::string_view(Held).substr(0, lineEnd + 1));
    Held.erase(0, lineEnd + 1);
}

void TCaptureReading::End() {
    if (!Held.empty()) ReadLines(Held);
    Held.clear();
    if (!Started)
        Check.Fail("the capture holds no sentences", Now);
    else
        Check.Stop(Now + OneSecondMs);
}

void TCaptureReading::ReadLines(std::string_view lines) {
    for (const TCaptureBurst& burst : CaptureBursts(lines)) {
        if (!Started) {
            Started = true;
            Check.Opened(Now);
        } else if (burst.SecondOfDay ? burst.SecondOfDay != Last.SecondOfDay : !Last.SecondOfDay) {
            Now += SecondsBetween(Last, burst) * OneSecondMs;
        }
        // A burst of the same time, or without one in a capture with times, is the rest of the burst before, cut
        // where the bytes read were.
        if (burst.SecondOfDay) Last.SecondOfDay = burst.SecondOfDay;
        Check.Feed(burst.Text, Now);
    }
}
