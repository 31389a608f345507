// What the main window shows beyond the position labels, read from the receiver model: fix status, satellite
// count, course and speed, signal bars, positioning accuracy and the sentence census.
#pragma once

#include <memory>
#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QPalette>
#include <QSize>
#include <QString>
#include <span>
#include <string_view>

class QPainter;
class TReceiver;
struct TFix;

// One line of text in a view, in its colour.
struct TViewLine {
    QString Text; // cells of a table row are separated by tabs
    QColor Color = Qt::black;
    bool operator==(const TViewLine&) const = default;
};

class TReceiverViews {
    Q_DECLARE_TR_FUNCTIONS(TReceiverViews)

public:
    // Nothing arriving for this long makes every view grey.
    static constexpr qint64 StaleMs = 3000;

    // The views read the model, which outlives them.
    explicit TReceiverViews(const TReceiver& receiver);
    ~TReceiverViews();

    // A new positioning run: "定位", or the port opening.
    void Reset();
    // Whether the port is open, and its device, for what the census says when nothing arrives; note says
    // why a port is not open (not found, lost and being tried again). The opening counts from the next
    // chunk or tick, which bring the time.
    void SetPort(bool open, const QString& device, const QString& note = {});
    // Bytes the port dropped because the window fell behind, for the census.
    void SetDroppedBytes(quint64 bytes);
    // A new fix epoch of the model, from its Feed.
    void FixReceived(const TFix& fix);
    // The raw bytes of one chunk, NULs included, and the chunk texts the decoder took from them, at nowMs on
    // a steady clock, once the model has been fed them.
    void ChunkReceived(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs);
    // Called about once a second, so the views can say when the line has gone quiet.
    void Tick(qint64 nowMs);

    // False while the port is closed or nothing has arrived for StaleMs: the views show old data, in grey.
    bool Live() const;
    // The port is closed, or its source lost: nothing comes until it opens or is back.
    bool SourceGone() const;
    // The palette of lblStatus and lblSat: the window's own while live, grey text while not.
    QPalette LabelPalette(const QPalette& window) const;
    QString StatusText() const;
    QString SatText() const;
    void PaintCompass(QPainter& painter, QSize size) const;
    void PaintPanel(QPainter& painter, QSize size) const;

    // The texts the paint boxes show, as drawn.
    QList<TViewLine> CompassLines() const;
    QList<TViewLine> AccuracyLines() const;
    // The first is the lead line, drawn above where the raw-data pane begins; the rest below it.
    QList<TViewLine> CensusLines() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
