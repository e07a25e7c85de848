#pragma once
// Peers for the IBus tests, all real: a unix socket that takes connections
// and never says a word, and a private ibus-daemon (with the Anthy engine
// installed) that can be frozen with SIGSTOP and thawed again.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// Starts `argv` with the environment changed by `overrides` (NAME=value, or
// NAME alone to remove it),
// its standard output into `stdoutFd` (or /dev/null); -1 if it cannot.
// posix_spawn rather than QProcess: under ThreadSanitizer, a thread started
// after QProcess has started a program kills the test.
inline pid_t spawn(const QStringList& argv, const QStringList& overrides, int stdoutFd = -1) {
    // An override without a value removes the variable.
    const auto nameOf = [](const QByteArray& entry) { return entry.left(entry.indexOf('=')); };
    std::vector<QByteArray> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (std::none_of(overrides.begin(), overrides.end(), [&](const QString& o) {
                return nameOf(o.toLocal8Bit()) == nameOf(text);
            })) {
            env.push_back(text);
        }
    }
    for (const QString& entry : overrides) {
        if (entry.contains(QLatin1Char('='))) {
            env.push_back(entry.toLocal8Bit());
        }
    }
    std::vector<QByteArray> args;
    for (const QString& arg : argv) {
        args.push_back(arg.toLocal8Bit());
    }
    std::vector<char*> envp;
    std::vector<char*> argp;
    for (auto& entry : env) {
        envp.push_back(entry.data());
    }
    for (auto& arg : args) {
        argp.push_back(arg.data());
    }
    envp.push_back(nullptr);
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to `timeoutMs` for `pid` to end, then kills it; its exit status.
inline int reap(pid_t pid, int timeoutMs) {
    int status = 0;
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        QThread::msleep(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

// ibus-daemon on a bus of its own in a private home, with IBus's in-memory
// configuration and no panel; stopped and reaped with the object, its
// configuration service and engines too. Its engines are started by
// Debian's own Python.
class IBusDaemon {
public:
    IBusDaemon() {
        // What the daemon starts detached is handed to this process rather
        // than to process 1, which in a container may reap nobody.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        before_ = childrenOfThisProcess();
        const QString home = dir_.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        address_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("ibus"));
        pid_ = spawn({QStringLiteral("ibus-daemon"), QStringLiteral("--panel=disable"),
                      QStringLiteral("--emoji-extension=disable"),
                      QStringLiteral("--config=/usr/libexec/ibus-memconf"),
                      QStringLiteral("--address=") + address_},
                     {QStringLiteral("HOME=") + home,
                      QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
                      QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
                      QStringLiteral("PATH=/usr/bin:/bin:") + qEnvironmentVariable("PATH"),
                      QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")});
        QElapsedTimer waited;
        waited.start();
        // Ready once its configuration service, a process of its own, is on
        // its bus.
        while (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0 && waited.elapsed() < 20'000) {
            const auto owned =
                gdbus({QStringLiteral("-d"), QStringLiteral("org.freedesktop.DBus"),
                       QStringLiteral("-o"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("-m"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("org.freedesktop.IBus.Config")});
            if (owned && owned->contains(QLatin1String("true"))) {
                ready_ = true;
                break;
            }
            QThread::msleep(50);
        }
    }
    ~IBusDaemon() {
        if (pid_ > 0) {
            thaw();
            ::kill(pid_, SIGTERM);
            reap(pid_, 5000);
        }
        // Its configuration service and engines, started detached or
        // orphaned by its end, are now this process's, the subreaper's.
        for (const pid_t orphan : childrenOfThisProcess()) {
            if (!before_.contains(orphan)) {
                ::kill(orphan, SIGTERM);
                reap(orphan, 5000);
            }
        }
    }
    IBusDaemon(const IBusDaemon&) = delete;
    IBusDaemon& operator=(const IBusDaemon&) = delete;

    bool ready() const { return ready_; }
    QString address() const { return address_; }
    void freeze() { ::kill(pid_, SIGSTOP); }
    void thaw() { ::kill(pid_, SIGCONT); }

    // A call on the daemon's bus through gdbus; its output, or nothing.
    std::optional<QString> gdbus(const QStringList& arguments) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return std::nullopt;
        }
        const pid_t call = spawn(QStringList{QStringLiteral("gdbus"), QStringLiteral("call"),
                                             QStringLiteral("--address"), address_,
                                             QStringLiteral("--timeout"), QStringLiteral("10")} +
                                     arguments,
                                 {}, out[1]);
        ::close(out[1]);
        QByteArray text;
        char buffer[4096];
        for (ssize_t got = 0; call > 0 && (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, got);
        }
        ::close(out[0]);
        if (call <= 0) {
            return std::nullopt;
        }
        const int status = reap(call, 15'000);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return std::nullopt;
        }
        return QString::fromUtf8(text);
    }

    bool setConfiguredEngines(const QStringList& names) {
        QStringList quoted;
        for (const QString& name : names) {
            quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
        }
        return gdbus({QStringLiteral("-d"), QStringLiteral("org.freedesktop.IBus.Config"),
                      QStringLiteral("-o"), QStringLiteral("/org/freedesktop/IBus/Config"),
                      QStringLiteral("-m"), QStringLiteral("org.freedesktop.IBus.Config.SetValue"),
                      QStringLiteral("general"), QStringLiteral("preload-engines"),
                      QStringLiteral("<[%1]>").arg(quoted.join(QStringLiteral(", ")))})
            .has_value();
    }

private:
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
    pid_t pid_ = -1;
    QString address_;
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
