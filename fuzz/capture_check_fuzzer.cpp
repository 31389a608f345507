// gpstest-check's reading of a capture (file:) on arbitrary bytes: its clock and figures stay within what the
// bytes can hold, and they are the same however the file is cut into reads (whole, two at a point the input
// chooses, many small ones).
#include "check/CaptureCheck.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

TCheckFigures Read(std::string_view capture, std::size_t cut, std::size_t piece) {
    TReceiverCheck check;
    TCaptureReading reading(check);
    reading.Read(capture.substr(0, cut));
    for (std::size_t at = cut; at < capture.size(); at += piece)
        reading.Read(capture.substr(at, piece));
    reading.End();
    return check.Figures(0);
}

bool Same(const TCheckFigures& a, const TCheckFigures& b) {
    return a.ListenedSeconds == b.ListenedSeconds && a.TtffSeconds == b.TtffSeconds && a.Fixes == b.Fixes &&
           a.Bytes == b.Bytes && a.Sentences.Accepted == b.Sentences.Accepted &&
           a.Sentences.RejectedTotal() == b.Sentences.RejectedTotal() && a.Talkers == b.Talkers &&
           a.Failure == b.Failure && a.SatellitesUsed == b.SatellitesUsed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view capture(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size < 2 ? 0 : (std::size_t{data[0]} << 8 | data[1]) % (size + 1);
    const std::size_t piece = size < 3 ? 1 : data[2] % 23 + 1;

    const TCheckFigures whole = Read(capture, size, 1);
    const auto lines = static_cast<double>(std::count(capture.begin(), capture.end(), '\n') + 1);
    Require(whole.Failure.empty() || whole.Failure == "the capture holds no sentences", "a capture fails for no fault");
    Require(whole.Failure.empty() == whole.Opened, "a capture with a line is listened to");
    Require(std::isfinite(whole.ListenedSeconds) && whole.ListenedSeconds >= 0 &&
                whole.ListenedSeconds <= 10 * lines + 1,
            "the capture's clock steps at most 10 s a line");
    Require(!whole.TtffSeconds || (*whole.TtffSeconds >= 0 && *whole.TtffSeconds <= whole.ListenedSeconds),
            "the first fix lies within the capture");
    Require(whole.Bytes <= size + 2 * static_cast<std::uint64_t>(lines), "a line gains at most its line end");
    Require(whole.Availability >= 0 && whole.Availability <= 1 && whole.RejectedShare >= 0 && whole.RejectedShare <= 1,
            "shares are shares");

    Require(Same(Read(capture, cut, size + 1), whole), "two reads judge as one");
    Require(Same(Read(capture, 0, piece), whole), "many small reads judge as one");
    return 0;
}
