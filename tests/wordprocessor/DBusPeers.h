#pragma once
// Peers for the IBus tests, all real: a unix socket that takes connections
// and never says a word, and a private ibus-daemon (with the Anthy engine
// installed) that can be frozen with SIGSTOP and thawed again.
#include "support/ChildProcess.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tonpara_test {

// Listens and never accepts: the kernel completes each connection into the
// backlog, and nothing ever reads from it or answers.
class SilentSocket {
public:
    // A path, or with `abstract` a name in the abstract namespace.
    SilentSocket(const QString& name, bool abstract) : abstract_(abstract), name_(name) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = name.toLocal8Bit();
        std::memcpy(address.sun_path + (abstract ? 1 : 0), bytes.constData(),
                    static_cast<std::size_t>(bytes.size()));
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                   static_cast<std::size_t>(bytes.size()) + (abstract ? 0 : 1));
        listening_ = fd_ >= 0 &&
                     ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     ::listen(fd_, 16) == 0;
    }
    ~SilentSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    bool listening() const { return listening_; }
    QString address() const {
        return (abstract_ ? QStringLiteral("unix:abstract=") : QStringLiteral("unix:path=")) +
               name_;
    }

private:
    int fd_ = -1;
    bool listening_ = false;
    bool abstract_;
    QString name_;
};

// ibus-daemon on a bus of its own in a private home, with IBus's in-memory
// configuration and no panel; stopped and reaped with the object, its
// configuration service and engines too. Its engines are started by
// Debian's own Python. Started with posix_spawn (ChildProcess) rather than
// QProcess: under ThreadSanitizer, a thread started after QProcess has
// started a program kills the test, and the tests start conversation
// threads.
class IBusDaemon {
public:
    IBusDaemon() {
        // What the daemon starts detached is handed to this process rather
        // than to process 1, which in a container may reap nobody.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        before_ = childrenOfThisProcess();
        const std::string home = dir_.filePath(QStringLiteral("home")).toStdString();
        std::filesystem::create_directories(home);
        address_ = "unix:path=" + dir_.filePath(QStringLiteral("ibus")).toStdString();
        const char* path = std::getenv("PATH");
        daemon_.emplace(
            std::vector<std::string>{"ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                     "--config=/usr/libexec/ibus-memconf", "--address=" + address_},
            EnvOverrides{{"HOME", home},
                         {"XDG_CONFIG_HOME", home + "/.config"},
                         {"XDG_CACHE_HOME", home + "/.cache"},
                         {"PATH", std::string("/usr/bin:/bin:") + (path ? path : "")},
                         {"DISPLAY", ""},
                         {"WAYLAND_DISPLAY", ""}},
            dir_.filePath(QStringLiteral("ibus-daemon.log")).toStdString());
        // Ready once its configuration service, a process of its own, is on
        // its bus.
        ready_ = waitUntil(
                     [this] {
                         const auto owned = gdbus(
                             {"-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus", "-m",
                              "org.freedesktop.DBus.NameHasOwner", "org.freedesktop.IBus.Config"});
                         return !daemon_->running() ||
                                (owned && owned->find("true") != std::string::npos);
                     },
                     std::chrono::seconds(20), std::chrono::milliseconds(50)) &&
                 daemon_->running();
    }
    ~IBusDaemon() {
        daemon_.reset();
        // Its configuration service and engines, started detached or
        // orphaned by its end, are now this process's, the subreaper's.
        for (const pid_t orphan : childrenOfThisProcess()) {
            if (!before_.contains(orphan)) {
                ::kill(orphan, SIGTERM);
                if (!waitUntil([orphan] { return ::waitpid(orphan, nullptr, WNOHANG) != 0; },
                               std::chrono::seconds(5))) {
                    ::kill(orphan, SIGKILL);
                    ::waitpid(orphan, nullptr, 0);
                }
            }
        }
    }
    IBusDaemon(const IBusDaemon&) = delete;
    IBusDaemon& operator=(const IBusDaemon&) = delete;

    bool ready() const { return ready_; }
    QString address() const { return QString::fromStdString(address_); }
    void freeze() { daemon_->signal(SIGSTOP); }
    void thaw() { daemon_->signal(SIGCONT); }

    // A call on the daemon's bus through gdbus; its output, or nothing.
    std::optional<std::string> gdbus(const std::vector<std::string>& arguments) const {
        std::string command = "gdbus call --timeout 10 --address " + quoted(address_);
        for (const std::string& argument : arguments) {
            command += ' ' + quoted(argument);
        }
        return runCommand(command, {});
    }

    bool setConfiguredEngines(const QStringList& names) const {
        QStringList listed;
        for (const QString& name : names) {
            listed << QLatin1Char('\'') + name + QLatin1Char('\'');
        }
        return gdbus(
                   {"-d", "org.freedesktop.IBus.Config", "-o", "/org/freedesktop/IBus/Config", "-m",
                    "org.freedesktop.IBus.Config.SetValue", "general", "preload-engines",
                    QStringLiteral("<[%1]>").arg(listed.join(QStringLiteral(", "))).toStdString()})
            .has_value();
    }

    bool setGlobalEngine(const std::string& name) const {
        return gdbus({"-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
                      "org.freedesktop.IBus.SetGlobalEngine", name})
            .has_value();
    }

private:
    // One word for the shell, whatever it holds.
    static std::string quoted(const std::string& word) {
        std::string out = "'";
        for (const char c : word) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    }

    static QList<pid_t> childrenOfThisProcess() {
        QList<pid_t> children;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile list(tasks.filePath(task + QStringLiteral("/children")));
            if (!list.open(QIODevice::ReadOnly)) {
                continue;
            }
            for (const QString& pid :
                 QString::fromLatin1(list.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                children << static_cast<pid_t>(pid.toInt());
            }
        }
        return children;
    }

    QList<pid_t> before_;
    QTemporaryDir dir_;
    std::optional<ChildProcess> daemon_;
    std::string address_;
    bool ready_ = false;
};

// The threads of this process with this name.
inline int threadsNamed(const QString& name) {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name) {
            ++count;
        }
    }
    return count;
}

} // namespace tonpara_test
