// The program's one error box, and the guard that brings a handler's errors to it.
#pragma once

#include <exception>
#include <QString>
#include <utility>

// The text the box shows: the message, with a full stop appended when the code of its last
// character is above that of '.'.
QString ErrorBoxText(const QString& message);

// Shows the error box modally: the application title (its name) as caption, an error icon, one OK button.
// Boxes never pile up: an error raised while the box is shown (a chunk arrives every second) is
// kept, only the latest one, and shown once the user has closed the current box.
void ShowErrorBox(const QString& message);

// Runs one event handler. An exception ends the handler and goes to the error box; Qt does not
// carry exceptions through its event loop, so every handler is run through this.
template <class Handler> void Guard(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

// Shows the error box once the event loop is back, outside the paint or emission under way.
void ShowErrorBoxLater(const QString& message);

// Runs a paint handler: the box must not open while the painter is busy, so its errors wait for the loop.
template <class Handler> void GuardPaint(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowErrorBoxLater(QString::fromUtf8(error.what()));
    }
}
