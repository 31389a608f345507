#include "FormPlacement.h"
#include "Language.h"
#include <functional>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <qpa/qplatformfontdatabase.h>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The classic check mark, seven pixels wide and three strokes thick, centred on centre.
void DrawCheckMark(QPainter& painter, QPoint centre, const QColor& color) {
    const int left = centre.x() - 3, top = centre.y() - 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(color);
    for (int stroke = 0; stroke < 3; ++stroke) {
        painter.drawLine(left, top + 2 + stroke, left + 2, top + 4 + stroke);
        painter.drawLine(left + 3, top + 3 + stroke, left + 6, top + stroke);
    }
    painter.restore();
}

// A menu item's check box as the forms were drawn with: a check mark on a checked item, nothing on an unchecked one.
class TCheckMarkMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox || !qobject_cast<const QMenu*>(widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!(option->state & State_On)) return;
        const bool selected = option->state & State_Selected;
        DrawCheckMark(*painter, option->rect.center(),
                      option->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
};

// Two chevrons pointing along the bar, as the usual overflow mark.
QIcon OverflowChevrons(Qt::Orientation bar) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::black));
    for (const int along : {4, 8}) {
        const QPoint stroke[] = {{along, 5}, {along + 3, 8}, {along, 11}};
        const auto place = [bar](QPoint point) { return bar == Qt::Horizontal ? point : point.transposed(); };
        painter.drawLine(place(stroke[0]), place(stroke[1]));
        painter.drawLine(place(stroke[1]), place(stroke[2]));
    }
    return QIcon(pixmap);
}

// The application's style: the platform's own, except that the menu bar's overflow button gets its chevrons
// drawn. The style would read them from an image, and reading the first image makes Qt load every image format
// plug-in it has while the main window is being built; the fixed-size forms never show that button.
class TFormStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton) return OverflowChevrons(Qt::Horizontal);
        if (icon == SP_ToolBarVerticalExtensionButton) return OverflowChevrons(Qt::Vertical);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

// The frame as the window system has told it so far.
QMargins Frame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Places a window again once the window manager has framed it. The frame becomes known after the window is
// shown; while the manager is still framing it, the frame Qt reads may be half made, so it is read only once the
// window has been exposed inside its frame.
class TPlaceWhenFramed : public QObject {
public:
    TPlaceWhenFramed(QWidget& window, std::function<void()> place)
        : QObject(&window), window_(window), place_(std::move(place)) {
        place_();
        QWindow* handle = window.windowHandle();
        if (!handle || (handle->isExposed() && !Frame(window).isNull())) {
            deleteLater();
            return;
        }
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* handle, QEvent* event) override {
        const QEvent::Type type = event->type();
        exposed_ = exposed_ || type == QEvent::Expose;
        if (!exposed_ || (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)) return false;
        if (Frame(window_).isNull()) return false;
        handle->removeEventFilter(this);
        deleteLater();
        // After the event, which may be the one that tells Qt of the frame.
        QTimer::singleShot(0, &window_, place_);
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> place_;
    bool exposed_ = false;
};

// The client area goes where the frame leaves it, which holds whatever gravity the window manager gives the
// window; Qt's widget may moreover hold an older frame than its native window.
void PlaceOuter(QWidget& window, const QRect& outer) {
    window.setGeometry(outer.marginsRemoved(Frame(window)));
}

void MoveFrameTo(QWidget& window, QPoint topLeft) {
    PlaceOuter(window, QRect(topLeft, window.size().grownBy(Frame(window))));
}

} // namespace

QFont FormFont() {
    // No Linux font answers to 宋体; a Song-style face with the same 12 px line and 6 px digits stands in. It
    // answers to the name itself, so that finding the face costs one look-up: a name Qt does not know sends it
    // through fontconfig's ranking of every installed font, for each script, the longest step before the main
    // window's first paint.
    static const bool standInNamed = [] {
        const QString songTi = QStringLiteral("宋体"), standIn = QStringLiteral("AR PL UMing CN");
        const QStringList families = QFontDatabase::families();
        if (families.contains(songTi) || !families.contains(standIn)) return false;
        QPlatformFontDatabase::registerAliasToFontFamily(standIn, songTi);
        return true;
    }();
    Q_UNUSED(standInNamed);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void UseFormLook(QWidget& window) {
    window.setFont(FormFont());
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    if (menus.isEmpty()) return;
    auto* menuStyle = new TCheckMarkMenuStyle;
    menuStyle->setParent(&window);
    for (QMenu* menu : menus) {
        menu->setFont(FormFont());
        menu->setStyle(menuStyle);
    }
}

void UseFormLookEverywhere() {
    QApplication::setStyle(new TFormStyle);
    InstallLanguage(InstalledLanguage());
    QApplication::setFont(FormFont());
}

void SetOuterGeometry(QWidget& window, const QRect& outer) {
    new TPlaceWhenFramed(window, [&window, outer] { PlaceOuter(window, outer); });
}

QRect CentredOnDesktop(const QWidget& window, QSize outerSize) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return {QPoint(), outerSize};
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outerSize, screen->geometry());
}

void CentreOnDesktop(QWidget& window) {
    new TPlaceWhenFramed(window, [&window] {
        MoveFrameTo(window, CentredOnDesktop(window, window.size().grownBy(Frame(window))).topLeft());
    });
}
