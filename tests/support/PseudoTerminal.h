// A real pseudo-terminal standing in for a receiver's serial line: the component under test opens
// the serial side (devicePath()), the test plays the receiver on the other side.
#pragma once

#include <QByteArray>
#include <QString>
#include <termios.h>

class PseudoTerminal {
public:
    // Opens the pair; throws std::runtime_error when the system has no pseudo-terminal to give.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The serial side, e.g. /dev/pts/7.
    QString devicePath() const;
    // Sends every byte to the serial side, blocking until all are written.
    void write(const QByteArray& bytes);
    // The line's speed (B9600, B19200, ...) as programmed by whoever opened the serial side.
    speed_t baudRate() const;
    termios lineSettings() const;
    // Bytes received on the serial side that nobody has read yet.
    int pendingInput() const;
    // What the serial side has sent to the receiver so far (waits for none).
    QByteArray readSent();
    // Closes the receiver side: the device vanishes as an unplugged USB receiver does. The serial side stays held
    // (one descriptor of this object's own on the vanished device) so that its number goes to no other
    // pseudo-terminal, which a reader trying the device again would open as if the receiver were back.
    void hangUp();

private:
    int receiverFd_ = -1;
    // Held open so the line lives whether or not the component has it open, and so its settings can be read;
    // held after a hang-up too, until the object goes.
    int serialFd_ = -1;
    QString devicePath_;
};
