#include "CheckRun.h"

#include "CaptureListener.h"
#include "check/CheckReport.h"
#include "CheckOutputs.h"
#include "CommSourceName.h"
#include "ReceiverListener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QSysInfo>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int TickMs = 250;
constexpr std::int64_t PlainProgressMs = 10000;
constexpr std::int64_t JsonLineMs = 1000;

std::size_t TerminalWidth(std::FILE* stream) {
    winsize size{};
    return ::ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
}

std::unique_ptr<TCheckListener> MakeListener(const std::string& port, const TCheckOptions& options) {
    const TSourceName source = ParseSourceName(QString::fromStdString(port));
    if (source.Kind == TSourceKind::File)
        return std::make_unique<TCaptureListener>(port, source.Path, options.LimitsOf(port), options.Reference);
    const TListeningRules rules{options.DurationSeconds, options.SettleSeconds, options.SilenceSeconds,
                                options.WaitSeconds, options.Cycles};
    return std::make_unique<TReceiverListener>(port, options.Baud, options.LimitsOf(port), options.Reference, rules,
                                               options.NtripOf(port));
}

} // namespace

TCheckRun::TCheckRun(TCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), text_(options_.JsonlPath == QLatin1String("-") ? stderr : stdout),
      terminal_(::isatty(fileno(text_)) == 1) {
    if (!options_.RecordDir.isEmpty()) recordings_ = RecordingPaths(options_.RecordDir, options_.Ports);
    recordings_.resize(options_.Ports.size());
    for (std::size_t index = 0; index < options_.Ports.size(); ++index) {
        listeners_.push_back(MakeListener(options_.Ports[index], options_));
        auto* live = qobject_cast<TReceiverListener*>(listeners_.back().get());
        if (!live) recordings_[index].clear();
        if (!live || recordings_[index].isEmpty()) continue;
        live->RecordTo(recordings_[index]);
        connect(live, &TReceiverListener::RecordingFailed, this, [this](const QString& message) {
            std::fprintf(stderr, "gpstest-check: %s\n", qPrintable(message));
            outputFailed_ = true;
        });
    }
    reportedStates_.resize(listeners_.size());
    jsonlEnded_.resize(listeners_.size());
    ticker_.setInterval(TickMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &TCheckRun::Tick);
}

TCheckRun::~TCheckRun() {
    if (jsonl_ && jsonl_ != stdout) std::fclose(jsonl_);
}

void TCheckRun::Start() {
    record_.Started = QDateTime::currentDateTimeUtc();
    record_.Host = QSysInfo::machineHostName();
    startMs_ = SteadyMs();
    nextJsonlMs_ = startMs_;
    if (!options_.JsonlPath.isEmpty()) {
        jsonl_ =
            options_.JsonlPath == QLatin1String("-") ? stdout : std::fopen(QFile::encodeName(options_.JsonlPath), "w");
        if (!jsonl_) {
            std::fprintf(stderr, "gpstest-check: cannot write %s: %s\n", qPrintable(options_.JsonlPath),
                         std::strerror(errno));
            outputFailed_ = true;
        }
    }
    for (auto& listener : listeners_)
        listener->Open(SteadyMs());
    ticker_.start();
    Tick();
}

void TCheckRun::Interrupt(const QString& signal) {
    try {
        Finish(signal);
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void TCheckRun::Tick() {
    // Qt carries no exception through its event loop: each handler takes its own.
    try {
        const std::int64_t now = SteadyMs();
        bool active = false;
        for (auto& listener : listeners_) {
            if (listener->Active()) listener->Watch(now);
            active = active || listener->Active();
        }
        ShowProgress(now);
        WriteJsonLines(now, false);
        if (!active) Finish({});
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void TCheckRun::Fail(const std::exception& error) {
    std::fprintf(stderr, "gpstest-check: %s\n", error.what());
    finished_ = true;
    ticker_.stop();
    emit Finished(UsageError);
}

std::vector<TCheckResult> TCheckRun::Results(std::int64_t nowMs) const {
    std::vector<TCheckResult> results;
    for (const auto& listener : listeners_) {
        TCheckFigures figures = listener->Figures(nowMs);
        std::vector<TVerdict> verdicts = Judge(figures, listener->Limits());
        results.push_back({listener->Port(), std::move(figures), std::move(verdicts)});
    }
    return results;
}

QString TCheckRun::StateOf(const TCheckListener& listener, std::int64_t nowMs) const {
    const TReceiverCheck& check = listener.Check();
    if (!listener.Waiting().empty()) return QStringLiteral("waiting");
    if (!listener.Active() || check.Failed()) {
        const TCheckFigures figures = listener.Figures(nowMs);
        const TCheckResult result{listener.Port(), figures, Judge(figures, listener.Limits())};
        switch (result.Outcome()) {
        case TOutcome::Pass:
            return QStringLiteral("passed");
        case TOutcome::Fail:
            return QStringLiteral("failed");
        case TOutcome::Incomplete:
            return QStringLiteral("incomplete");
        }
    }
    return check.FirstFixMs() ? QStringLiteral("fix") : QStringLiteral("listening");
}

void TCheckRun::ShowProgress(std::int64_t nowMs) {
    const auto line = [&](const TCheckListener& listener) {
        const std::string waiting = listener.Waiting();
        return waiting.empty() ? ProgressLine(listener.Port(), listener.Figures(nowMs))
                               : listener.Port() + "  waiting for the port: " + waiting;
    };
    if (terminal_) {
        // One line per receiver, rewritten in place.
        std::string text = progressShown_ ? "\x1b[" + std::to_string(listeners_.size()) + "A" : "";
        const std::size_t width = TerminalWidth(text_);
        for (const auto& listener : listeners_)
            text += "\r\x1b[2K" + line(*listener).substr(0, width) + "\n";
        std::fputs(text.c_str(), text_);
        progressShown_ = true;
    } else {
        const bool periodic = nowMs >= nextPlainMs_;
        if (periodic) nextPlainMs_ = nowMs + PlainProgressMs;
        for (std::size_t index = 0; index < listeners_.size(); ++index) {
            const QString state = StateOf(*listeners_[index], nowMs);
            if (!periodic && state == reportedStates_[index]) continue;
            reportedStates_[index] = state;
            std::fprintf(text_, "%s\n", line(*listeners_[index]).c_str());
        }
    }
    std::fflush(text_);
}

// A line a second for each receiver while it is listened to, and one more with how it ended.
void TCheckRun::WriteJsonLines(std::int64_t nowMs, bool last) {
    if (!jsonl_ || (!last && nowMs < nextJsonlMs_)) return;
    nextJsonlMs_ = std::max(nextJsonlMs_ + JsonLineMs, nowMs);
    const QDateTime at = QDateTime::currentDateTimeUtc();
    for (std::size_t index = 0; index < listeners_.size(); ++index) {
        if (jsonlEnded_[index]) continue;
        const TCheckListener& listener = *listeners_[index];
        jsonlEnded_[index] = !listener.Active();
        const QByteArray line = JsonLine(listener.Port(), StateOf(listener, nowMs), listener.Figures(nowMs), at);
        std::fwrite(line.constData(), 1, std::size_t(line.size()), jsonl_);
    }
    if (std::fflush(jsonl_) != 0 && !outputFailed_) {
        std::fprintf(stderr, "gpstest-check: cannot write %s: %s\n", qPrintable(options_.JsonlPath),
                     std::strerror(errno));
        outputFailed_ = true;
    }
}

void TCheckRun::Finish(const QString& interruption) {
    if (finished_) return;
    finished_ = true;
    ticker_.stop();
    const std::int64_t now = SteadyMs();
    for (auto& listener : listeners_)
        if (interruption.isEmpty())
            listener->Close(now);
        else
            listener->Interrupt(now);
    WriteJsonLines(now, true);
    record_.Ended = QDateTime::currentDateTimeUtc();
    record_.RunSeconds = static_cast<double>(now - startMs_) / 1000;
    record_.Interruption = interruption;

    const std::vector<TCheckResult> results = Results(now);
    std::fprintf(text_, "\n%s", ResultTable(results).c_str());
    if (!interruption.isEmpty())
        std::fprintf(text_, "Interrupted by %s after %.1f s: the run is INCOMPLETE\n", qPrintable(interruption),
                     record_.RunSeconds);
    std::fflush(text_);
    bool written = !outputFailed_;
    if (!options_.JsonPath.isEmpty())
        written = WriteReport(options_.JsonPath, JsonReport(results, options_, record_)) && written;
    if (!options_.JunitPath.isEmpty())
        written = WriteReport(options_.JunitPath, JunitReport(results, record_)) && written;
    KeepFailedCaptures(results);
    const bool passed = std::all_of(results.begin(), results.end(), [](const TCheckResult& r) { return r.Passed(); });
    emit Finished(!written ? UsageError : !interruption.isEmpty() ? Interrupted : passed ? AllPassed : AnyFailed);
}

void TCheckRun::KeepFailedCaptures(const std::vector<TCheckResult>& results) const {
    if (!options_.RecordFailedOnly) return;
    for (std::size_t index = 0; index < results.size(); ++index)
        if (results[index].Passed() && !recordings_[index].isEmpty()) QFile::remove(recordings_[index]);
}
