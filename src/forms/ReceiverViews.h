// What the main window shows beyond the position labels: fix status, satellite count, course and
// speed, signal bars, positioning accuracy and the sentence census.
#pragma once

#include "GpsFunc.h"
#include <memory>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <span>
#include <string_view>

class QPainter;

// One line of text in a view, in its colour.
struct TViewLine {
    QString Text; // cells of a table row are separated by tabs
    QColor Color = Qt::black;
    bool operator==(const TViewLine&) const = default;
};

class TReceiverViews {
public:
    TReceiverViews();
    ~TReceiverViews();

    // "定位": starts a new positioning run.
    void Reset();
    // Whether the port is open, and its device, for what the census says when nothing arrives; note says
    // why a port is not open (not found, lost and being tried again). The opening counts from the next
    // chunk or tick, which bring the time.
    void SetPort(bool open, const QString& device, const QString& note = {});
    // Bytes the port dropped because the window fell behind, for the census.
    void SetDroppedBytes(quint64 bytes);
    // The raw bytes of one chunk, NULs included, and the chunk texts the decoder took from them, at nowMs on
    // a steady clock.
    void ChunkReceived(std::string_view bytes, std::span<const std::string_view> texts, qint64 nowMs);
    // Called about once a second, so the census can say when the line has gone quiet.
    void Tick(qint64 nowMs);

    QString StatusText(const TGpsData& data) const;
    QString SatText(const TGpsData& data) const;
    void PaintCompass(QPainter& painter, QSize size, const TGpsData& data) const;
    void PaintPanel(QPainter& painter, QSize size, const TGpsData& data) const;

    // The texts the paint boxes show, as drawn.
    QList<TViewLine> CompassLines(const TGpsData& data) const;
    QList<TViewLine> AccuracyLines() const;
    QList<TViewLine> CensusLines() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
