#include "FormPlacement.h"
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

QFont FormFont() {
    // No Linux font answers to 宋体; a Song-style face with the same 12 px line and 6 px digits stands in.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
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
