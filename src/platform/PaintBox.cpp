#include "PaintBox.h"
#include <QPainter>
#include <QPalette>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    // Every paint starts from the plain box, so numbers no longer drawn vanish.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QColor TPaintBox::Color() const {
    return palette().color(QPalette::Button);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
    canvas.setBrush(QBrush(Color(), Qt::SolidPattern));
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    QFont aliased = font();
    aliased.setStyleStrategy(QFont::NoAntialias);
    canvas.setFont(aliased);
    emit OnPaint(this, canvas);
}
