// What the census says of a port that is not open: why it could not be opened, or that it was lost
// and is being tried again; awaited, a port that could not be opened is being tried again too.
#pragma once

#include <QString>

class TComm;

QString SourceNote(const TComm& comm, bool awaited = false);
