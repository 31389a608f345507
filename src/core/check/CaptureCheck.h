// A capture judged as the receiver that sent it: read once, as fast as it goes, with the receiver's own times of
// fix as the clock, so that time to first fix, availability and rate come out as a live run of it gives them.
#pragma once

#include "receiver/CaptureBursts.h"
#include "ReceiverCheck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of a capture carry no times of arrival: a pause in its times of fix is time without a fix, never a
// receiver gone silent. The clock steps from one time of fix to the next as the monitor's replay of a capture
// does: a step of 1 to 10 s (across midnight too) as it is, any other (a receiver setting its clock, a capture cut
// and joined) and a capture without times one second per burst.
class TCaptureReading {
public:
    explicit TCaptureReading(TReceiverCheck& check) : Check(check) {}

    // The next bytes of the capture, cut anywhere.
    void Read(std::string_view bytes);
    // The capture has ended: listening ends a second after its last burst. A capture without a sentence fails.
    void End();
    // Milliseconds on the capture's clock since its first burst.
    std::int64_t NowMs() const { return Now; }

private:
    void ReadLines(std::string_view lines);

    TReceiverCheck& Check;
    std::string Held;   // bytes read but not yet judged, at most a batch and a line
    TCaptureBurst Last; // its time of fix only: of the latest burst that had one
    std::int64_t Now = 0;
    bool Started = false;
};
