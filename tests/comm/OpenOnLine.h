// How the serial component's tests begin: a TComm opened on the serial side of a pseudo-terminal.
#pragma once

#include "ChunkRecorder.h"
#include "Comm.h"
#include "PseudoTerminal.h"

inline void openOn(TComm& comm, const PseudoTerminal& line) {
    comm.SetCommName(line.devicePath());
    comm.Open();
}

// A receiver's line with the component open on it and every chunk it delivers recorded.
struct OpenPort {
    PseudoTerminal line;
    TComm comm;
    ChunkRecorder recorder{comm};
    OpenPort() { openOn(comm, line); }
};
