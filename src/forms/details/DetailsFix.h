// The fix panel: every figure of the fix and of the run, one captioned line each.
#pragma once

#include "DetailsPaint.h"
#include "receiver/Receiver.h"
#include <optional>
#include <QList>
#include <QString>
#include <QWidget>
#include <span>

// What the panel reads, as the model holds it; a test makes one by hand.
struct TFixFigures {
    TFix Fix;
    std::span<const TSatellite> Satellites;
    std::optional<double> TimeToFirstFixSeconds;
    double FixAvailability = 0;
    TEpochCounts Epochs;
    TGstFigures Gst;
    std::span<const std::string> TextMessages;
    TSentenceCounts Counts;

    static TFixFigures Of(const TReceiver& receiver);
};

struct TFixRow {
    QString Caption, Value;
    bool operator==(const TFixRow&) const = default;
};

// Below this speed the course is noise, and is not shown.
inline constexpr double CourseMinimumKnots = 0.5;

// Degrees as 22°32'35.14"N; the hemisphere letters come from positive and negative.
QString DegreesMinutesSeconds(double degrees, char positive, char negative);
QList<TFixRow> FixPanelRows(const TFixFigures& figures);

class TDetailsFix : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsFix(QWidget* parent = nullptr);

    void Show(QList<TFixRow> rows, bool stale);
    const QList<TFixRow>& Rows() const { return Shown; }
    bool IsStale() const { return Stale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LineHeight() const;
    QRect LineRect(int index) const;

    TTextCache Texts;
    QList<TFixRow> Shown;
    bool Stale = false;
    // The widest caption, measured once per set of captions and font.
    std::optional<int> CaptionWidth;
};
