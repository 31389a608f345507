// Programming a serial line with the component's settings.
#pragma once

#include "CommSettings.h"

#include <cstdint>

class QSerialPort;

// Programs every setting on the open port: speed, frame, flow control, the line's own termios
// flags and the modem lines. A setting the line refuses raises ECommsError naming it; the port may
// then hold some of the new settings, so the caller programs the previous ones again.
void ProgramLine(QSerialPort& port, const TCommSettings& settings);

// True when moving from one set of settings to the other reprograms an open port: every setting
// does but the port name (read at opening only) and the parity (stored until the next programming).
bool ReprogramsLine(const TCommSettings& from, const TCommSettings& to);
