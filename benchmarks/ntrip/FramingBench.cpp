// RTCM 3 framing throughput, as the NTRIP client feeds it (reads of one TCP segment), against the CRC-24Q alone
// over the same bytes; and on the worst bytes there are, a false preamble at every byte.
#include "corrections/Rtcm3Framer.h"
#include "RtcmFrames.h"

#include <benchmark/benchmark.h>

namespace {

using namespace rtcmframes;

constexpr std::size_t SegmentBytes = 1460;

// Ten minutes of a network base at 1 Hz: station, MSM of four systems, GLONASS biases.
const TBytes& Corrections() {
    static const TBytes stream = [] {
        TBytes bytes;
        for (int second = 0; second < 600; ++second) {
            Append(bytes, Station1005(2003, 11141045999, -48507297108, 39755214643));
            for (const int type : {1074, 1084, 1094, 1124})
                Append(bytes, Message(type, 150 + second % 60));
            Append(bytes, Message(1230, 8));
        }
        return bytes;
    }();
    return stream;
}

// Preambles with zero reserved bits and the longest length, one after another: each starts a frame whose CRC is
// checked over 1026 bytes before the search moves on by one byte.
const TBytes& FalseStarts() {
    static const TBytes stream = [] {
        TBytes bytes;
        while (bytes.size() < 256 * 1024)
            Append(bytes, {rtcm3::Preamble, 0x03});
        return bytes;
    }();
    return stream;
}

void Frame(benchmark::State& state, const TBytes& stream) {
    std::uint64_t frames = 0;
    TRtcm3Framer framer([&](const TRtcm3Frame&) { ++frames; });
    for (auto _ : state)
        for (std::size_t at = 0; at < stream.size(); at += SegmentBytes)
            framer.Feed(std::span(stream).subspan(at, std::min(SegmentBytes, stream.size() - at)));
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}

void BM_Rtcm3Framing(benchmark::State& state) {
    Frame(state, Corrections());
}
BENCHMARK(BM_Rtcm3Framing)->Unit(benchmark::kMillisecond);

void BM_Crc24qAlone(benchmark::State& state) {
    const TBytes& stream = Corrections();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc24q(stream));
    state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}
BENCHMARK(BM_Crc24qAlone)->Unit(benchmark::kMillisecond);

void BM_Rtcm3FramingFalseStarts(benchmark::State& state) {
    Frame(state, FalseStarts());
}
BENCHMARK(BM_Rtcm3FramingFalseStarts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
