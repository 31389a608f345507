// Decoder throughput on real receiver captures against a plain memchr scan for '$' over the same bytes, the
// receiver model's against minmea's on the same chunk texts, and gpstest-check's analysis of a capture file.
// Captures come from the first argument left after the benchmark flags, else $GPSTEST_NMEA_DIR, else the directory
// the build was configured with.
#include "check/CaptureCheck.h"
#include "receiver/CaptureBursts.h"
#include "receiver/Receiver.h"
#include "status/ChunkText.h"
#include "status/GpsFunc.h"

#include <benchmark/benchmark.h>

#if defined(GPSTEST_MINMEA)
#include <minmea.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Captures;
std::size_t CorpusBytes = 0;
// Every capture after the other in one text, as a capture file of all of them: gpstest-check's file: input.
std::string Concatenated;

void LoadCaptures(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".nmea") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        Captures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        CorpusBytes += Captures.back().size();
        // A capture may end without its line end.
        Concatenated.append(Captures.back()).append("\n");
    }
}

// As the main window takes them: chunk texts of at most 1001 characters.
void BM_Decoder(benchmark::State& state) {
    for (auto _ : state) {
        TGpsData data{};
        for (const std::string& capture : Captures)
            ForEachChunkText(capture, [&](std::string_view text) { ParseGpsData(text, data); });
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CorpusBytes));
}

// The receiver model on the same chunk texts, as the windows use it: every checksum checked, every talker read,
// and the satellites in view gathered after each chunk.
void BM_Receiver(benchmark::State& state) {
    for (auto _ : state) {
        TReceiver receiver;
        std::int64_t nowMs = 0;
        for (const std::string& capture : Captures)
            ForEachChunkText(capture, [&](std::string_view text) {
                receiver.Feed(text, nowMs += 100);
                benchmark::DoNotOptimize(receiver.Satellites().data());
            });
        benchmark::DoNotOptimize(receiver.Fix());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CorpusBytes));
}

// As gpstest-check reads a file.
constexpr std::size_t FilePieceBytes = 4 * 1024 * 1024;

template <class Read> void ForEachFilePiece(Read read) {
    for (std::size_t at = 0; at < Concatenated.size(); at += FilePieceBytes)
        read(std::string_view(Concatenated).substr(at, FilePieceBytes));
}

// gpstest-check's analysis of a capture file: cut into bursts by time of fix, each fed to the model on the
// capture's own clock and added to the figures, then judged.
void BM_CaptureAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        TReceiverCheck check;
        TCaptureReading reading(check);
        ForEachFilePiece([&](std::string_view piece) { reading.Read(piece); });
        reading.End();
        benchmark::DoNotOptimize(check.Figures(0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Concatenated.size()));
}

// The receiver model alone on the same bytes in the same pieces.
void BM_ReceiverOnFilePieces(benchmark::State& state) {
    for (auto _ : state) {
        TReceiver receiver;
        ForEachFilePiece([&](std::string_view piece) { receiver.Feed(piece, 0); });
        benchmark::DoNotOptimize(receiver.Fix());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Concatenated.size()));
}

// The cutting into bursts alone, the analysis's one pass of its own.
void BM_CaptureBursts(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t bursts = 0;
        ForEachFilePiece([&](std::string_view piece) { bursts += CaptureBursts(piece).size(); });
        benchmark::DoNotOptimize(bursts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Concatenated.size()));
}
#if defined(GPSTEST_MINMEA)
template <class Frame> bool MinmeaParse(bool (*parse)(Frame*, const char*), const char* line) {
    Frame frame;
    return parse(&frame, line);
}

// minmea's reading of one line: identified (its checksum checked where it has one), then parsed by its type.
bool MinmeaParse(const char* line) {
    switch (minmea_sentence_id(line, false)) {
    case MINMEA_SENTENCE_GBS:
        return MinmeaParse(minmea_parse_gbs, line);
    case MINMEA_SENTENCE_GGA:
        return MinmeaParse(minmea_parse_gga, line);
    case MINMEA_SENTENCE_GLL:
        return MinmeaParse(minmea_parse_gll, line);
    case MINMEA_SENTENCE_GSA:
        return MinmeaParse(minmea_parse_gsa, line);
    case MINMEA_SENTENCE_GST:
        return MinmeaParse(minmea_parse_gst, line);
    case MINMEA_SENTENCE_GSV:
        return MinmeaParse(minmea_parse_gsv, line);
    case MINMEA_SENTENCE_RMC:
        return MinmeaParse(minmea_parse_rmc, line);
    case MINMEA_SENTENCE_VTG:
        return MinmeaParse(minmea_parse_vtg, line);
    case MINMEA_SENTENCE_ZDA:
        return MinmeaParse(minmea_parse_zda, line);
    default:
        return false;
    }
}

// minmea on the same chunk texts: each line from its '$' to its line end made the C string minmea reads.
void BM_Minmea(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t parsed = 0;
        char line[128];
        for (const std::string& capture : Captures)
            ForEachChunkText(capture, [&](std::string_view text) {
                for (std::size_t at = text.find('$'); at != text.npos;) {
                    const std::size_t end = std::min(text.find_first_of("\r\n$", at + 1), text.size());
                    if (end - at < sizeof line) {
                        text.copy(line, end - at, at);
                        line[end - at] = '\0';
                        parsed += MinmeaParse(line);
                    }
                    at = end < text.size() ? text.find('$', end) : text.npos;
                }
            });
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CorpusBytes));
}
BENCHMARK(BM_Minmea);
#endif

// The cheapest pass that still finds every sentence start.
void BM_MemchrScan(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t dollars = 0;
        for (const std::string& capture : Captures) {
            const char* at = capture.data();
            const char* const end = at + capture.size();
            while (const void* found = std::memchr(at, '$', static_cast<std::size_t>(end - at))) {
                ++dollars;
                at = static_cast<const char*>(found) + 1;
            }
        }
        benchmark::DoNotOptimize(dollars);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CorpusBytes));
}

// Chunks cut every `size` bytes, as a faster or slower line delivers them.
void BM_DecoderChunkSize(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        TGpsData data{};
        for (const std::string& capture : Captures) {
            const std::string_view bytes(capture);
            for (std::size_t at = 0; at < bytes.size(); at += size)
                ParseGpsData(bytes.substr(at, size), data);
        }
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CorpusBytes));
}

BENCHMARK(BM_Decoder);
BENCHMARK(BM_Receiver);
BENCHMARK(BM_MemchrScan);
BENCHMARK(BM_CaptureAnalysis);
BENCHMARK(BM_ReceiverOnFilePieces);
BENCHMARK(BM_CaptureBursts);
BENCHMARK(BM_DecoderChunkSize)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(768)->Arg(1001);

// Shows every run as usual and keeps each benchmark's best throughput over its repetitions for the
// closing comparison: on a shared machine the best run is the one least disturbed by others.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> BestBytesPerSecond;
    std::vector<std::string> Order; // names as first reported

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("bytes_per_second");
            // Medians stand in where only aggregates are reported.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (counter == run.counters.end() || (run.run_type != Run::RT_Iteration && !median)) continue;
            const std::string name = run.run_name.str();
            if (!BestBytesPerSecond.contains(name)) Order.push_back(name);
            double& best = BestBytesPerSecond[name];
            best = std::max(best, double(counter->second));
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* fromEnvironment = std::getenv("GPSTEST_NMEA_DIR");
    const std::filesystem::path dir = argc > 1 ? argv[1] : fromEnvironment ? fromEnvironment : GPSTEST_NMEA_DIR;
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "No directory of captures at %s\n", dir.c_str());
        return 1;
    }
    LoadCaptures(dir);
    if (CorpusBytes == 0) {
        std::fprintf(stderr, "No .nmea captures in %s\n", dir.c_str());
        return 1;
    }
    std::printf("Corpus: %zu captures, %zu bytes from %s\n", Captures.size(), CorpusBytes, dir.c_str());

    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& best = reporter.BestBytesPerSecond;
    const auto decoder = best.find("BM_Decoder");
    const auto scan = best.find("BM_MemchrScan");
    const auto receiver = best.find("BM_Receiver");
    if (decoder != best.end() && scan != best.end()) {
        std::printf("Best runs: decoder %.1f MB/s, memchr scan %.1f MB/s, decoder/scan %.3f (1/%.1f)\n",
                    decoder->second / 1e6, scan->second / 1e6, decoder->second / scan->second,
                    scan->second / decoder->second);
    }
    if (receiver != best.end() && scan != best.end()) {
        std::printf("Best runs: receiver model %.1f MB/s, receiver/scan %.3f (1/%.1f)\n", receiver->second / 1e6,
                    receiver->second / scan->second, scan->second / receiver->second);
    }
#if defined(GPSTEST_MINMEA)
    const auto minmea = best.find("BM_Minmea");
    if (receiver != best.end() && minmea != best.end())
        std::printf("Best runs: receiver model %.1f MB/s, minmea %.1f MB/s, receiver/minmea %.2f\n",
                    receiver->second / 1e6, minmea->second / 1e6, receiver->second / minmea->second);
#else
    std::printf("minmea: %s\n", GPSTEST_MINMEA_MISSING);
#endif
    // Decoder throughput against chunk size, one line each, ready to plot.
    for (const std::string& name : reporter.Order)
        if (name.starts_with("BM_DecoderChunkSize/"))
            std::printf("chunk size %s: %.1f MB/s\n", name.c_str() + std::strlen("BM_DecoderChunkSize/"),
                        best.at(name) / 1e6);
    return 0;
}
