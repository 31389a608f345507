#include "CheckRun.h"

#include "check/CheckReport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <QSaveFile>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int TickMs = 250;
constexpr std::int64_t PlainProgressMs = 10000;

std::atomic<bool> stopRequested{false};

std::size_t TerminalWidth() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
}

// What a plain progress line is printed for when it changes.
std::string StateOf(const TReceiverCheck& check) {
    if (check.Failed()) return "failed";
    return check.FirstFixMs() ? "fix" : "listening";
}

bool WriteFile(const std::string& path, const std::string& text) {
    QSaveFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) && file.commit())
        return true;
    std::fprintf(stderr, "gpstest-check: cannot write %s: %s\n", path.c_str(),
                 file.errorString().toLocal8Bit().constData());
    return false;
}

} // namespace

TCheckRun::TCheckRun(TCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), terminal_(::isatty(STDOUT_FILENO) == 1) {
    for (const std::string& port : options_.Ports)
        listeners_.push_back(std::make_unique<TReceiverListener>(port, options_.Baud, options_.Reference));
    reportedStates_.resize(listeners_.size());
    ticker_.setInterval(TickMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &TCheckRun::Tick);
}

void TCheckRun::RequestStop() {
    stopRequested = true;
}

void TCheckRun::Start() {
    for (auto& listener : listeners_)
        listener->Open(SteadyMs());
    ticker_.start();
    Tick();
}

void TCheckRun::Tick() {
    const std::int64_t now = SteadyMs();
    const auto silenceMs = static_cast<std::int64_t>(options_.SilenceSeconds * 1000);
    bool settled = true;
    for (auto& listener : listeners_) {
        listener->Watch(now, silenceMs);
        const TReceiverCheck& check = listener->Check();
        if (VerdictsSettled(check, options_.Limits, options_.DurationSeconds, options_.SettleSeconds, now))
            listener->Close(now);
        settled = settled && !check.Listening();
    }
    ShowProgress(now);
    if (settled || stopRequested) Finish();
}

std::vector<TCheckResult> TCheckRun::Results(std::int64_t nowMs) const {
    std::vector<TCheckResult> results;
    for (const auto& listener : listeners_) {
        TCheckFigures figures = listener->Check().Figures(nowMs);
        std::vector<TVerdict> verdicts = Judge(figures, options_.Limits);
        results.push_back({listener->Port(), std::move(figures), std::move(verdicts)});
    }
    return results;
}

void TCheckRun::ShowProgress(std::int64_t nowMs) {
    if (terminal_) {
        // One line per receiver, rewritten in place.
        std::string text = progressShown_ ? "\x1b[" + std::to_string(listeners_.size()) + "A" : "";
        const std::size_t width = TerminalWidth();
        for (const auto& listener : listeners_)
            text +=
                "\r\x1b[2K" + ProgressLine(listener->Port(), listener->Check().Figures(nowMs)).substr(0, width) + "\n";
        std::fputs(text.c_str(), stdout);
        progressShown_ = true;
    } else {
        const bool periodic = nowMs >= nextPlainMs_;
        if (periodic) nextPlainMs_ = nowMs + PlainProgressMs;
        for (std::size_t index = 0; index < listeners_.size(); ++index) {
            const TReceiverCheck& check = listeners_[index]->Check();
            const std::string state = StateOf(check);
            if (!periodic && state == reportedStates_[index]) continue;
            reportedStates_[index] = state;
            std::printf("%s\n", ProgressLine(listeners_[index]->Port(), check.Figures(nowMs)).c_str());
        }
    }
    std::fflush(stdout);
}

void TCheckRun::Finish() {
    ticker_.stop();
    const std::int64_t now = SteadyMs();
    for (auto& listener : listeners_)
        listener->Close(now);
    const std::vector<TCheckResult> results = Results(now);
    std::printf("\n%s", ResultTable(results).c_str());
    std::fflush(stdout);
    bool written = true;
    if (!options_.JsonPath.empty()) written = WriteFile(options_.JsonPath, JsonReport(results, options_)) && written;
    if (!options_.JunitPath.empty()) written = WriteFile(options_.JunitPath, JunitReport(results)) && written;
    const bool passed = std::all_of(results.begin(), results.end(), [](const TCheckResult& r) { return r.Passed(); });
    emit Finished(!written ? 2 : passed ? 0 : 1);
}
