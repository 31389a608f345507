// An X server of the test's own (Xvfb) with a window manager (openbox) on it, so that windows get real frames.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <sys/types.h>

class FramedDisplay {
public:
    // Starts Xvfb with a screen of the given size on a display number it finds free and points DISPLAY and
    // QT_QPA_PLATFORM (xcb) at it, then starts openbox and waits until it manages windows; call before the
    // application object is made. Where either is missing or does not start, why() says so; without Xvfb nothing is
    // changed.
    explicit FramedDisplay(QSize screen = {1280, 1024});
    // Stops both.
    ~FramedDisplay();
    FramedDisplay(const FramedDisplay&) = delete;
    FramedDisplay& operator=(const FramedDisplay&) = delete;

    bool started() const { return xServer_ > 0; }
    QString why() const { return why_; }

    // A window's outer rectangle as the X server and the window manager have it: the client window's place and
    // size, grown by the frame the window manager announced for it (nothing while it has announced none).
    static QRect outerGeometry(unsigned long window);

private:
    pid_t xServer_ = -1;
    pid_t windowManager_ = -1;
    int xServerOutput_ = -1;
    int windowManagerOutput_ = -1;
    QString why_;
};
