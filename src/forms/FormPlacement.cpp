#include "FormPlacement.h"
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

QFont FormFont() {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

void SetOuterGeometry(QWidget& window, const QRect& outer) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(outer.size() - frame);
    window.move(outer.topLeft());
}

void CentreOnDesktop(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameGeometry().size(), screen->geometry())
                    .topLeft());
}
