// A checking run: every receiver listened to at once until its verdicts are settled, the progress shown and
// streamed while it lasts, then the table, the reports and the captures kept.
#pragma once

#include "check/CheckVerdict.h"
#include "CheckDocuments.h"
#include "CheckListener.h"
#include "CheckOptions.h"

#include <cstdio>
#include <memory>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

class TCheckRun : public QObject {
    Q_OBJECT
public:
    enum TExitStatus : int { AllPassed = 0, AnyFailed = 1, UsageError = 2, Interrupted = 3 };

    explicit TCheckRun(TCheckOptions options, QObject* parent = nullptr);
    ~TCheckRun() override;

    // Opens every port and starts listening. When the run ends, Finished gives its exit status: AllPassed,
    // AnyFailed, Interrupted, or UsageError when a report or capture could not be written.
    void Start();
    // Ends the run at once, the receivers still listened to left incomplete; signal names the cause ("SIGTERM").
    void Interrupt(const QString& signal);

signals:
    void Finished(int exitStatus);

private:
    void Tick();
    void Finish(const QString& interruption);
    // A fault in the run itself: said, and the run ends without its reports.
    void Fail(const std::exception& error);
    std::vector<TCheckResult> Results(std::int64_t nowMs) const;
    // What a receiver is doing, for progress and JSON lines: "waiting", "listening", "fix", then "passed",
    // "failed" or "incomplete".
    QString StateOf(const TCheckListener& listener, std::int64_t nowMs) const;
    void ShowProgress(std::int64_t nowMs);
    void WriteJsonLines(std::int64_t nowMs, bool last);
    void KeepFailedCaptures(const std::vector<TCheckResult>& results) const;

    TCheckOptions options_;
    std::vector<std::unique_ptr<TCheckListener>> listeners_;
    std::vector<QString> recordings_; // per listener, empty when its bytes are not kept
    QTimer ticker_;
    std::FILE* const text_; // progress and table: standard output, unless the JSON lines go there
    const bool terminal_;
    bool progressShown_ = false;
    std::int64_t nextPlainMs_ = 0;
    std::vector<QString> reportedStates_; // per receiver, for plain progress lines on a change
    std::FILE* jsonl_ = nullptr;
    std::int64_t nextJsonlMs_ = 0;
    std::vector<bool> jsonlEnded_; // per receiver: its last line is written
    TRunRecord record_;
    std::int64_t startMs_ = 0;
    bool outputFailed_ = false;
    bool finished_ = false;
};
