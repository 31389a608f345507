// The program's one error box, and the guard that brings a handler's errors to it.
#pragma once

#include <QString>
#include <exception>
#include <utility>

// The text the box shows: the message, with a full stop appended when the code of its last
// character is above that of '.'.
QString ErrorBoxText(const QString& message);

// Shows the error box: the application title as caption, an error icon, one OK button.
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
