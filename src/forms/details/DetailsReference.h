// Accuracy against truth: a reference point typed in (latitude, longitude, height) or taken as the run's mean, kept
// between runs of the program, and the run's fixes about it: the scatter, CEP50, CEP95, 2DRMS, the vertical error and
// a chart of the horizontal error.
#pragma once

#include "main/Backdrop.h"
#include "views/DetailsHistory.h"
#include "views/ReferenceAccuracy.h"
#include <optional>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class TDetailsCharts;

// The figures' lines about the reference, as the panel shows them.
QString ReferenceFiguresText(const std::optional<TReferencePoint>& reference, const TReferenceAccuracy& accuracy);

// The fixes about the reference, north up, with the CEP circles and the mean position marked.
class TReferenceScatter : public QWidget {
    Q_OBJECT
public:
    explicit TReferenceScatter(QWidget* parent = nullptr);
    void Show(const TReferenceAccuracy& accuracy, std::vector<TOffset> spots, bool stale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TReferenceAccuracy Accuracy;
    std::vector<TOffset> Spots;
    bool Stale = false;
    TBackdrop Guides;
};

class TDetailsReference : public QWidget {
    Q_OBJECT
public:
    explicit TDetailsReference(QWidget* parent = nullptr);

    // A fix epoch of the model, and a new run.
    void Add(const TFix& fix) { Track.Add(fix); }
    void Clear() { Track.Clear(); }
    void Show(const TReceiverHistory& history, bool stale);

    // The point as typed (the locale's decimal separator, or '.'), an empty height for none; raises what is wrong.
    void SetReference(const QString& latitude, const QString& longitude, const QString& height);
    // The run's mean position and height; raises before the first fix.
    void UseRunMean();
    void ClearReference();
    const std::optional<TReferencePoint>& Reference() const { return Point; }
    QString Figures() const;

private:
    void Keep(const std::optional<TReferencePoint>& point);
    void ShowPoint();
    void Refresh();

    TReferenceTrack Track;
    std::optional<TReferencePoint> Point;
    std::optional<TLocalPlane> PointPlane; // for the chart's errors
    QLineEdit *Latitude, *Longitude, *Height;
    QLabel* FiguresLine;
    TReferenceScatter* Scatter;
    TDetailsCharts* Chart;
    const TReceiverHistory* History = nullptr;
    bool Stale = false;
};
