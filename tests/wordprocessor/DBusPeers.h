#pragma once
// Peers for the IBus tests, all real: a unix socket that takes connections
// and never says a word, and a private ibus-daemon (with the Anthy engine
// installed) that can be frozen with SIGSTOP and thawed again.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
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
// configuration, no panel and no X input; stopped and reaped with the
// object. Its engines are started by Debian's own Python.
class IBusDaemon {
public:
    IBusDaemon() {
        // Whatever the daemon starts detached is handed to this process
        // rather than to process 1, which in a container may reap nobody.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        before_ = childrenOfThisProcess();
        const QString home = dir_.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        address_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("ibus"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("PATH"),
                   QStringLiteral("/usr/bin:/bin:") + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.start(QStringLiteral("ibus-daemon"),
                      {QStringLiteral("--panel=disable"),
                       QStringLiteral("--emoji-extension=disable"),
                       QStringLiteral("--config=/usr/libexec/ibus-memconf"),
                       QStringLiteral("--address=") + address_});
        daemon_.waitForStarted(10'000);
        QElapsedTimer waited;
        waited.start();
        // Ready once its configuration service, a process of its own, is on
        // its bus.
        while (daemon_.state() == QProcess::Running && waited.elapsed() < 20'000) {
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
        thaw();
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
        // Its configuration service and engines, started detached or
        // orphaned by its end, are now this process's, the subreaper's.
        for (const pid_t orphan : childrenOfThisProcess()) {
            if (!before_.contains(orphan)) {
                ::kill(orphan, SIGTERM);
                reap(orphan);
            }
        }
    }
    IBusDaemon(const IBusDaemon&) = delete;
    IBusDaemon& operator=(const IBusDaemon&) = delete;

    bool ready() const { return ready_; }
    QString address() const { return address_; }
    void freeze() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP); }
    void thaw() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT); }

    // A call on the daemon's bus through gdbus; its output, or nothing.
    std::optional<QString> gdbus(const QStringList& arguments) {
        QProcess call;
        call.start(QStringLiteral("gdbus"),
                   QStringList{QStringLiteral("call"), QStringLiteral("--address"), address_,
                               QStringLiteral("--timeout"), QStringLiteral("10")} +
                       arguments);
        if (!call.waitForFinished(15'000) || call.exitCode() != 0) {
            return std::nullopt;
        }
        return QString::fromUtf8(call.readAllStandardOutput());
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

    static void reap(pid_t pid) {
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) != 0) {
                return;
            }
            QThread::msleep(20);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    QList<pid_t> before_;
    QTemporaryDir dir_;
    QProcess daemon_;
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
