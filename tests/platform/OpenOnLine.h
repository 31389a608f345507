// How the serial component's tests begin: a TComm opened on the serial side of a pseudo-terminal.
#pragma once

#include "ChunkRecorder.h"
#include "Comm.h"
#include "PseudoTerminal.h"

// Opens the component; the message of the ECommsError it raised, or nothing.
inline QString openError(TComm& comm) {
    try {
        comm.Open();
    } catch (const ECommsError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Sends the bytes; the message of the ECommsError it raised, or nothing.
inline QString sendError(TComm& comm, const QByteArray& bytes) {
    try {
        comm.Send(bytes);
    } catch (const ECommsError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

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
