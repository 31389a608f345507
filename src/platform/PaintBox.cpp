#include "PaintBox.h"
#include <QEvent>
#include <QPainter>
#include <QPalette>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // Every paint starts from the plain box, so numbers no longer drawn vanish.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    CanvasFont.setStyleStrategy(QFont::NoAntialias);
}

QColor TPaintBox::Color() const {
    return palette().color(QPalette::Button);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
    canvas.setBrush(QBrush(Color(), Qt::SolidPattern));
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    canvas.setFont(CanvasFont);
    emit OnPaint(this, canvas);
}

void TPaintBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        CanvasFont = font();
        CanvasFont.setStyleStrategy(QFont::NoAntialias);
    }
    QWidget::changeEvent(event);
}
