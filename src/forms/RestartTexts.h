// What the windows say of restarts and receiver families: the kinds by name, what the receiver is known as, the
// confirmation before a command goes out.
#pragma once

#include "receiver/ReceiverFamily.h"
#include <QString>

// The family as windows show it ("u-blox"), and as users type it ("ublox").
QString FamilyTitle(const TReceiverFamily& family);
QString FamilyName(const TReceiverFamily& family);
// 热启动, 温启动, 冷启动, 出厂启动.
QString RestartKindTitle(TRestartKind kind);
// The family, model and firmware, as far as they are known: "u-blox NEO-M8N，固件 SPG 3.01".
QString IdentityText(const TReceiverIdentity& identity);
// The menu's line about the family its commands are for: chosen, recognised, or neither.
QString KnownFamilyText(const TReceiverIdentity& known, const TReceiverFamily* chosen);
// The command as the user reads it: the NMEA sentence, or "UBX" and the frame in hex.
QString RestartCommandText(const TRestartMessage& message);
// Under the confirmation's question: the family (recognised or chosen) and the exact command.
QString RestartConfirmationText(const TReceiverFamily& family, const TReceiverIdentity& known, bool chosen,
                                TRestartKind kind);
