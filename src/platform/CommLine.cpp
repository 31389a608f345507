#include "CommLine.h"

#include "LineChoices.h"

#include <limits>
#include <QSerialPort>
#include <QStringList>
#include <termios.h>

namespace {

QSerialPort::DataBits DataBitsOf(TByteSize size) {
    switch (size) {
    case TByteSize::_5:
        return QSerialPort::Data5;
    case TByteSize::_6:
        return QSerialPort::Data6;
    case TByteSize::_7:
        return QSerialPort::Data7;
    case TByteSize::_8:
        break;
    }
    return QSerialPort::Data8;
}

QSerialPort::Parity ParityOf(TParity parity) {
    switch (parity) {
    case TParity::Odd:
        return QSerialPort::OddParity;
    case TParity::Even:
        return QSerialPort::EvenParity;
    case TParity::Mark:
        return QSerialPort::MarkParity;
    case TParity::Space:
        return QSerialPort::SpaceParity;
    case TParity::None:
        break;
    }
    return QSerialPort::NoParity;
}

// Linux has one hardware handshake, RTS/CTS in both directions.
bool HardwareHandshake(const TCommSettings& settings) {
    return settings.Outx_CtsFlow || settings.RtsControl == TRtsControl::RtsHandshake;
}

void SetFlag(tcflag_t& flags, tcflag_t flag, bool on) {
    flags = on ? (flags | flag) : (flags & ~flag);
}

// What QSerialPort does not cover: parity checking, XON/XOFF in each direction and its characters.
void ProgramTermios(int fd, const TCommSettings& settings) {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) throw RefusedLineSettings();
    SetFlag(line.c_iflag, INPCK, settings.ParityCheck);
    SetFlag(line.c_iflag, IXON, settings.Outx_XonXoffFlow);
    SetFlag(line.c_iflag, IXOFF, settings.Inx_XonXoffFlow);
    line.c_cc[VSTART] = static_cast<cc_t>(settings.XonChar);
    line.c_cc[VSTOP] = static_cast<cc_t>(settings.XoffChar);
    if (::tcsetattr(fd, TCSANOW, &line) != 0) throw RefusedFlowControl(QStringLiteral("XON/XOFF"));
}

} // namespace

void ProgramLine(QSerialPort& port, const TCommSettings& settings) {
    // Linux has no 1.5 stop bits, and a rate of 0 would hang the line up.
    if (settings.StopBits == TStopBits::_1_5) throw RefusedStopBits(QStringLiteral("1.5"));
    if (settings.BaudRate == 0 || settings.BaudRate > std::numeric_limits<qint32>::max() ||
        !port.setBaudRate(static_cast<qint32>(settings.BaudRate)))
        throw RefusedRate(QString::number(settings.BaudRate));
    if (!port.setDataBits(DataBitsOf(settings.ByteSize)))
        throw RefusedDataBits(QString::number(static_cast<int>(DataBitsOf(settings.ByteSize))));
    if (!port.setParity(ParityOf(settings.Parity))) throw RefusedParity(settings.Parity);
    if (!port.setStopBits(settings.StopBits == TStopBits::_2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        throw RefusedStopBits(settings.StopBits == TStopBits::_2 ? QStringLiteral("2") : QStringLiteral("1"));
    if (!port.setFlowControl(HardwareHandshake(settings) ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl))
        throw RefusedFlowControl(QStringLiteral("RTS/CTS"));
    ProgramTermios(port.handle(), settings);
    // A line without modem lines, such as a pseudo-terminal, refuses these; that is no fault.
    port.setDataTerminalReady(settings.DtrControl != TDtrControl::DtrDisable);
    if (!HardwareHandshake(settings)) port.setRequestToSend(settings.RtsControl != TRtsControl::RtsDisable);
}

bool ReprogramsLine(const TCommSettings& from, const TCommSettings& to) {
    TCommSettings unchangedAtOnce = to;
    unchangedAtOnce.CommName = from.CommName;
    unchangedAtOnce.Parity = from.Parity;
    return !(unchangedAtOnce == from);
}
