// How the serial component's tests begin: a TComm opened on the serial side of a pseudo-terminal.
#pragma once

#include "Comm.h"
#include "PseudoTerminal.h"

inline void openOn(TComm& comm, const PseudoTerminal& line) {
    comm.SetCommName(line.devicePath());
    comm.Open();
}
