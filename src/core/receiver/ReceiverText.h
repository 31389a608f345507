// The receiver model's whole state as text, one item a line: two models hold the same state exactly when their
// texts are equal, and a difference reads as a line.
#pragma once

#include "Receiver.h"

#include <string>

std::string ReceiverStateText(const TReceiver& receiver);
