#include "ErrorBox.h"
#include <optional>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

bool boxShown = false;
std::optional<QString> latestWhileShown;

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
        box.exec();
        next = std::exchange(latestWhileShown, std::nullopt);
    }
    boxShown = false;
}

void ShowErrorBoxLater(const QString& message) {
    QTimer::singleShot(0, qApp, [message] { ShowErrorBox(message); });
}
