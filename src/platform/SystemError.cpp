#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <QCoreApplication>

namespace {

struct TKnownError {
    int Number;
    const char* Text; // the C library's own, which the catalogue translates
};

// The errors opening a source, reading a capture or recording meet; the C library's texts for them.
constexpr TKnownError KnownErrors[] = {
    {ENOENT, QT_TRANSLATE_NOOP("SystemError", "No such file or directory")},
    {EACCES, QT_TRANSLATE_NOOP("SystemError", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SystemError", "Operation not permitted")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemError", "Is a directory")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemError", "Not a directory")},
    {ENOSPC, QT_TRANSLATE_NOOP("SystemError", "No space left on device")},
    {EROFS, QT_TRANSLATE_NOOP("SystemError", "Read-only file system")},
    {EBUSY, QT_TRANSLATE_NOOP("SystemError", "Device or resource busy")},
    {EIO, QT_TRANSLATE_NOOP("SystemError", "Input/output error")},
    {ENXIO, QT_TRANSLATE_NOOP("SystemError", "No such device or address")},
    {ENODEV, QT_TRANSLATE_NOOP("SystemError", "No such device")},
    {EEXIST, QT_TRANSLATE_NOOP("SystemError", "File exists")},
    {EMFILE, QT_TRANSLATE_NOOP("SystemError", "Too many open files")},
    {ENFILE, QT_TRANSLATE_NOOP("SystemError", "Too many open files in system")},
    {EPIPE, QT_TRANSLATE_NOOP("SystemError", "Broken pipe")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemError", "Disk quota exceeded")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemError", "File too large")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemError", "File name too long")},
    {ELOOP, QT_TRANSLATE_NOOP("SystemError", "Too many levels of symbolic links")},
    {ETXTBSY, QT_TRANSLATE_NOOP("SystemError", "Text file busy")},
    {ENOMEM, QT_TRANSLATE_NOOP("SystemError", "Cannot allocate memory")},
    {EINVAL, QT_TRANSLATE_NOOP("SystemError", "Invalid argument")},
    {EAGAIN, QT_TRANSLATE_NOOP("SystemError", "Resource temporarily unavailable")},
    {ECONNREFUSED, QT_TRANSLATE_NOOP("SystemError", "Connection refused")},
    {ECONNRESET, QT_TRANSLATE_NOOP("SystemError", "Connection reset by peer")},
    {ETIMEDOUT, QT_TRANSLATE_NOOP("SystemError", "Connection timed out")},
    {EHOSTUNREACH, QT_TRANSLATE_NOOP("SystemError", "No route to host")},
    {ENETUNREACH, QT_TRANSLATE_NOOP("SystemError", "Network is unreachable")},
    {EADDRINUSE, QT_TRANSLATE_NOOP("SystemError", "Address already in use")},
};

} // namespace

QString SystemErrorText(int error) {
    const auto known = std::find_if(std::begin(KnownErrors), std::end(KnownErrors),
                                    [error](const TKnownError& entry) { return entry.Number == error; });
    if (known != std::end(KnownErrors)) return QCoreApplication::translate("SystemError", known->Text);
    // Any other error: its number in the catalogue's language, or the C library's English text without one.
    const char* const numbered = QT_TRANSLATE_NOOP("SystemError", "system error %1");
    const QString translated = QCoreApplication::translate("SystemError", numbered);
    if (translated != QLatin1String(numbered)) return translated.arg(error);
    const char* const description = strerrordesc_np(error);
    return description ? QString::fromUtf8(description) : QString::fromLatin1(numbered).arg(error);
}
