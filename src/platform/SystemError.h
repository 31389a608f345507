// A system error number as the user reads it: in the language of the catalogue installed, so that it never mixes
// into a message of another. Without a catalogue (the command-line tools) it is the C library's English text.
#pragma once

#include <QString>

QString SystemErrorText(int error);
