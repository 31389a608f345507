#include "ReceiverViews.h"

struct TReceiverViews::State {};

TReceiverViews::TReceiverViews() : d(std::make_unique<State>()) {}
TReceiverViews::~TReceiverViews() = default;

void TReceiverViews::Reset() {}
void TReceiverViews::SetPort(bool, const QString&) {}
void TReceiverViews::ChunkReceived(std::string_view, qint64) {}
void TReceiverViews::Tick(qint64) {}
QString TReceiverViews::StatusText(const TGpsData&) const { return {}; }
QString TReceiverViews::SatText(const TGpsData&) const { return {}; }
void TReceiverViews::PaintCompass(QPainter&, QSize, const TGpsData&) const {}
void TReceiverViews::PaintPanel(QPainter&, QSize, const TGpsData&) const {}
