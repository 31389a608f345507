// A checking run: every receiver listened to at once until its verdicts are settled, the progress shown
// while it lasts, then the table and the report files.
#pragma once

#include "check/CheckOptions.h"
#include "check/CheckVerdict.h"
#include "ReceiverListener.h"

#include <memory>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

class TCheckRun : public QObject {
    Q_OBJECT
public:
    explicit TCheckRun(TCheckOptions options, QObject* parent = nullptr);

    // Opens every port and starts listening; when the run ends the application quits with its exit status:
    // 0 all receivers pass, 1 any fails, 2 a report file could not be written.
    void Start();
    // Ends the run at the next tick, judging what was heard so far (SIGINT, SIGTERM).
    static void RequestStop();

signals:
    void Finished(int exitStatus);

private:
    void Tick();
    void Finish();
    std::vector<TCheckResult> Results(std::int64_t nowMs) const;
    void ShowProgress(std::int64_t nowMs);

    TCheckOptions options_;
    std::vector<std::unique_ptr<TReceiverListener>> listeners_;
    QTimer ticker_;
    const bool terminal_;
    bool progressShown_ = false;
    std::int64_t nextPlainMs_ = 0;
    std::vector<std::string> reportedStates_; // per receiver, for plain progress lines on a change
};
