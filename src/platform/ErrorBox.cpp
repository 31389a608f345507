#include "ErrorBox.h"
#include <optional>
#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

namespace {

bool boxShown = false;
std::optional<QString> latestWhileShown;

// The window manager writes the caption in its own title font, bold as a rule and often larger than the box's,
// beside its icon and up to three buttons: the box keeps room for all of them whatever its message.
int CaptionRoom(const QString& caption) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(titleFont).horizontalAdvance(caption) * 5 / 4 + 4 * titleBar;
}

void KeepRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(CaptionRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void ShowErrorBox(const QString& message) {
    if (boxShown) {
        latestWhileShown = message;
        return;
    }
    boxShown = true;
    std::optional<QString> next = message;
    while (next) {
        // Over an open dialog, which stays open: the box belongs to whatever is modal now.
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner) owner = QApplication::activeWindow();
        // The title is the application name: a display name would be appended to every window caption.
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ErrorBoxText(*next), QMessageBox::Ok,
                        owner);
        KeepRoomForCaption(box);
        box.exec();
        next = std::exchange(latestWhileShown, std::nullopt);
    }
    boxShown = false;
}

void ShowErrorBoxLater(const QString& message) {
    QTimer::singleShot(0, qApp, [message] { ShowErrorBox(message); });
}
