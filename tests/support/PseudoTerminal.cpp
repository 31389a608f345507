#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
std::runtime_error systemError(const char* what) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}
} // namespace

PseudoTerminal::PseudoTerminal() {
    char name[256] = {};
    if (::openpty(&receiverFd_, &serialFd_, name, nullptr, nullptr) != 0) throw systemError("openpty");
    devicePath_ = QString::fromLocal8Bit(name);
    // Raw, so the bytes reach the reader as sent even before it programs the line itself.
    termios settings{};
    ::tcgetattr(serialFd_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(serialFd_, TCSANOW, &settings);
}

PseudoTerminal::~PseudoTerminal() {
    hangUp();
    if (serialFd_ >= 0) ::close(serialFd_);
}

QString PseudoTerminal::devicePath() const {
    return devicePath_;
}

void PseudoTerminal::write(const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(receiverFd_, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd writable{receiverFd_, POLLOUT, 0};
                ::poll(&writable, 1, -1);
                continue;
            }
            throw systemError("write to pseudo-terminal");
        }
        next += written;
        left -= written;
    }
}

speed_t PseudoTerminal::baudRate() const {
    const termios settings = lineSettings();
    return ::cfgetospeed(&settings);
}

termios PseudoTerminal::lineSettings() const {
    termios settings{};
    if (::tcgetattr(serialFd_ >= 0 ? serialFd_ : receiverFd_, &settings) != 0) throw systemError("tcgetattr");
    return settings;
}

int PseudoTerminal::pendingInput() const {
    int count = 0;
    if (::ioctl(serialFd_, FIONREAD, &count) != 0) throw systemError("FIONREAD");
    return count;
}

QByteArray PseudoTerminal::readSent() {
    QByteArray sent;
    pollfd readable{receiverFd_, POLLIN, 0};
    while (::poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN)) {
        char block[4096];
        const ssize_t count = ::read(receiverFd_, block, sizeof block);
        if (count <= 0) break;
        sent.append(block, count);
    }
    return sent;
}

void PseudoTerminal::hangUp() {
    if (receiverFd_ >= 0) ::close(receiverFd_);
    receiverFd_ = -1;
}
