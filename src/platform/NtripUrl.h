// The name of an NTRIP caster and mountpoint, ntrip://[USER[:PASSWORD]@]HOST[:PORT][/MOUNTPOINT], and the
// faults a connection to a caster can meet.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

enum class TNtripFault {
    None,
    BadName,      // the name is malformed, or names no mountpoint where one is needed
    HostNotFound, // no such host
    Refused,      // nobody listens at the caster's port
    NoAnswer,     // no connection, answer or data within the time allowed
    Unauthorized, // the caster refused the user name or password
    NoMountpoint, // the caster has no such mountpoint
    Declined,     // the caster answered with another status
    NotNtrip,     // the answer is no caster's, or its stream is malformed
    Closed,       // the caster closed the connection
};

class ENtripError : public std::runtime_error {
public:
    ENtripError(const QString& message, TNtripFault fault) : std::runtime_error(message.toStdString()), fault_(fault) {}
    TNtripFault Fault() const { return fault_; }

private:
    TNtripFault fault_;
};

struct TNtripUrl {
    static constexpr quint16 DefaultPort = 2101;

    QString User;
    QString Password;
    QString Host;
    quint16 Port = DefaultPort;
    QString Mountpoint; // empty for the caster itself (its sourcetable)

    // The name as windows, logs and messages show it: never with the password.
    QString Shown() const;
};

// Whether name is meant as a caster's (begins with ntrip://).
bool IsNtripUrl(const QString& name);

// Reads a caster's name; the user name and password may hold '%XX' escapes (a '/' in a password as %2F). Raises
// ENtripError (BadName) saying what is wrong, showing the name without its password.
TNtripUrl ParseNtripUrl(const QString& name);

// Raises ENtripError (BadName) when url names no mountpoint, as a stream needs.
void RequireMountpoint(const TNtripUrl& url);

// The name as given, its password cut out (of a name of any scheme).
QString WithoutPassword(const QString& name);
