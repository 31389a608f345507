// The raw console: every sentence of the stream as it arrived (not only the last chunk), with its time, the
// refused ones marked in red with their reason; it pauses, filters by talker, sentence type and refusal, and
// searches. The last 10,000 lines are kept.
#pragma once

#include "views/ConsoleLog.h"
#include <cstdint>
#include <optional>
#include <QTextCharFormat>
#include <QTimer>
#include <QWidget>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TDetailsConsole : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsConsole(QWidget* parent = nullptr);

    // A sentence framed from the stream as it came, with the reason it was refused, at timeMs on the wall clock.
    void Add(std::string_view sentence, std::optional<TRejection> rejected, std::int64_t timeMs);
    // Shows the lines added since, unless paused or hidden (then when resumed or shown); at most every
    // ShowSpacingMs on the window's clock (nowMs), the lines of the calls between shown together.
    void Refresh(std::int64_t nowMs);
    static constexpr std::int64_t ShowSpacingMs = 250;

    const TConsoleLog& Log() const { return Kept; }
    bool IsPaused() const;
    // The line as the console writes it: time, the sentence, and the reason it was refused.
    static QString LineText(const TConsoleLine& line);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowNow();
    void Rebuild();
    void Append(std::uint64_t after);
    void OfferChoices();
    void ChooseFilter();
    void Find(bool backwards);
    void ShowStatus();

    TConsoleLog Kept;
    TConsoleFilter Filter;
    std::uint64_t ShownUpTo = 0; // the number of the latest line looked at for the view
    QTextCharFormat Plain, Refused;
    QString SearchNote; // what the last search found not
    std::optional<std::int64_t> ShownMs;
    QTimer Pending;
    QToolButton* Pause;
    QComboBox *Talker, *Type;
    QCheckBox* RejectedOnly;
    QLineEdit* Search;
    QToolButton *Previous, *Next;
    QLabel* Status;
    QPlainTextEdit* Lines;
};
