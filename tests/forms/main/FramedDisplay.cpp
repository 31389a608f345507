#include "FramedDisplay.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts a program found on the PATH with its standard output into outFd (or inherited) and its chatter on
// standard error dropped; -1 when it is not installed. It ends with the test, however the test ends.
pid_t Spawn(std::vector<std::string> arguments, int outFd = -1) {
    const QByteArray program =
        QFile::encodeName(QStandardPaths::findExecutable(QString::fromStdString(arguments.front())));
    if (program.isEmpty()) return -1;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != test) _exit(1);
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    execve(program.constData(), argv.data(), environ);
    _exit(127);
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The next line a program writes; empty if it ends first or writes none for 20 s.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 20000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return c == '\n' ? line : std::string();
}

// What a program prints on its standard output, once it has ended.
QString Capture(std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t pid = Spawn(std::move(arguments), pipeEnds[1]);
    close(pipeEnds[1]);
    QByteArray output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    close(pipeEnds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return QString::fromLocal8Bit(output);
}

int Field(const QString& text, const char* name) {
    const QRegularExpression field(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
    return field.match(text).captured(1).toInt();
}

// Starts a program and waits for the line it writes on its standard output once it is ready, the first line or
// the first that ready accepts, which it returns (empty when it does not start). The pipe's reading end is left
// in output, so that later output finds a reader.
std::string StartReady(pid_t& pid, int& output, std::vector<std::string> arguments,
                       bool (*ready)(const std::string&) = nullptr) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    pid = Spawn(std::move(arguments), pipeEnds[1]);
    close(pipeEnds[1]);
    output = pipeEnds[0];
    std::string line = pid > 0 ? ReadLine(output) : std::string();
    while (ready && !line.empty() && !ready(line))
        line = ReadLine(output);
    if (line.empty()) {
        Stop(pid);
        pid = -1;
    }
    return line;
}

} // namespace

FramedDisplay::FramedDisplay(QSize screen) {
    // -displayfd: Xvfb takes the first free display number and writes it once it accepts connections.
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    const std::string number =
        StartReady(xServer_, xServerOutput_,
                   {"Xvfb", "-displayfd", std::to_string(STDOUT_FILENO), "-nolisten", "tcp", "-screen", "0", size});
    if (number.empty()) {
        why_ = xServer_ > 0 ? QStringLiteral("Xvfb did not start") : QStringLiteral("Xvfb is not installed");
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Without a session bus D-Bus would start one through the new display, and that one would outlive the test.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // openbox runs its start-up command once it manages windows; a window mapped before might be missed, and Qt
    // learns what the window manager supports when it connects.
    // It writes its messages on the same output.
    const auto isReady = [](const std::string& line) { return line == "ready"; };
    if (StartReady(windowManager_, windowManagerOutput_, {"openbox", "--startup", "echo ready"}, isReady).empty())
        why_ =
            windowManager_ > 0 ? QStringLiteral("openbox did not start") : QStringLiteral("openbox is not installed");
}

FramedDisplay::~FramedDisplay() {
    Stop(windowManager_);
    Stop(xServer_);
    for (int output : {windowManagerOutput_, xServerOutput_})
        if (output >= 0) close(output);
}

QRect FramedDisplay::outerGeometry(unsigned long window) {
    const std::string id = std::to_string(window);
    const QString client = Capture({"xwininfo", "-id", id});
    const QRect inner(Field(client, "Absolute upper-left X"), Field(client, "Absolute upper-left Y"),
                      Field(client, "Width"), Field(client, "Height"));
    // left, right, top, bottom
    const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch frame = extents.match(Capture({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}));
    if (!frame.hasMatch()) return inner;
    return inner.adjusted(-frame.captured(1).toInt(), -frame.captured(3).toInt(), frame.captured(2).toInt(),
                          frame.captured(4).toInt());
}
