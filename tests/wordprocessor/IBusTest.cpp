// The IBus conversation against real peers on a private session bus (the
// test runs under dbus-run-session): a private ibus-daemon with Anthy,
// frozen with SIGSTOP where the test says so, and a socket that takes
// connections and never answers. Every wait of a conversation ends by its
// one deadline, and nobody waits for a conversation.
#include "DBusPeers.h"
#include "ui/wordprocessor/IBusClient.h"
#include "ui/wordprocessor/IBusJapaneseInput.h"
#include "ui/wordprocessor/IBusJapaneseSwitch.h"

#include <QtTest>
#include <chrono>

using namespace std::chrono_literals;
using tonpara_test::IBusDaemon;
using tonpara_test::SilentSocket;
using tonpara_test::threadsNamed;
using wordprocessor::IBusClient;

namespace {

const QString kConversationThread = QStringLiteral("tonpara-ibus");
// What a loaded machine may add to a deadline before the caller notices.
constexpr auto kSlack = 1000ms;

std::chrono::milliseconds since(const QElapsedTimer& timer) {
    return std::chrono::milliseconds(timer.elapsed());
}

struct EnvironmentScope {
    explicit EnvironmentScope(const char* name)
        : name_(name), value_(qgetenv(name)), set_(qEnvironmentVariableIsSet(name)) {}
    ~EnvironmentScope() { set_ ? qputenv(name_, value_) : qunsetenv(name_); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    const char* name_;
    QByteArray value_;
    bool set_;
};

} // namespace

class IBusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/libexec/ibus-memconf"))) {
            QSKIP("ibus-daemon is not installed");
        }
    }

    // The connection and the greeting: a peer that takes the connection and
    // then says nothing costs the deadline and no more; one that is not
    // there, or a transport we do not speak, costs nothing.
    void connectingEndsByTheDeadline() {
        QTemporaryDir dir;
        SilentSocket silentPath(dir.filePath(QStringLiteral("silent")), false);
        SilentSocket silentAbstract(dir.path() + QStringLiteral("/abstract"), true);
        // Found only through its address's escapes undone.
        SilentSocket silentEscaped(dir.filePath(QStringLiteral("silent, escaped")), false);
        QVERIFY(silentPath.listening() && silentAbstract.listening() && silentEscaped.listening());
        IBusDaemon frozen;
        QVERIFY(frozen.ready());
        frozen.freeze();
        const struct {
            const char* name;
            QString address;
            bool waits;
        } rows[] = {
            {"a socket that never answers", silentPath.address(), true},
            {"an abstract socket that never answers", silentAbstract.address(), true},
            {"ibus-daemon stopped", frozen.address(), true},
            {"an escaped path",
             QStringLiteral("unix:path=") + dir.path() +
                 QStringLiteral("/silent%2c%20escaped,guid=0123"),
             true},
            {"the silent one after a missing one",
             QStringLiteral("unix:path=%1;%2")
                 .arg(dir.filePath(QStringLiteral("none")), silentPath.address()),
             true},
            {"a missing socket",
             QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("none")), false},
            {"a transport of another kind", QStringLiteral("tcp:host=localhost,port=1"), false},
            {"no address", QString(), false},
        };
        constexpr auto kDeadline = 1000ms;
        for (const auto& row : rows) {
            QElapsedTimer timer;
            timer.start();
            const auto client = IBusClient::connect(row.address.toStdString(),
                                                    IBusClient::Clock::now() + kDeadline);
            const auto took = since(timer);
            QVERIFY2(client == nullptr, row.name);
            if (row.waits) {
                QVERIFY2(took >= kDeadline - 50ms, row.name);
                QVERIFY2(took < kDeadline + kSlack, row.name);
            } else {
                QVERIFY2(took < 500ms, row.name);
            }
        }
    }

    // The daemon answers the greeting and then freezes: the switch's calls
    // all end by the deadline fixed when the conversation began.
    void aDaemonFrozenMidConversationCostsTheDeadline() {
        IBusDaemon daemon;
        QVERIFY(daemon.ready());
        QVERIFY(
            daemon.setConfiguredEngines({QStringLiteral("xkb:us::eng"), QStringLiteral("anthy")}));
        constexpr auto kDeadline = 1500ms;
        QElapsedTimer timer;
        timer.start();
        const auto ibus = IBusClient::connect(daemon.address().toStdString(),
                                              IBusClient::Clock::now() + kDeadline);
        QVERIFY(ibus != nullptr);
        daemon.freeze();
        wordprocessor::switchToJapanese(*ibus);
        QVERIFY(ibus->configuredEngines().empty());
        QVERIFY(since(timer) < kDeadline + kSlack);
    }

    // The policy against the real daemon: a configured Japanese engine
    // becomes the engine in use; without one the engine stays.
    void switchesToAConfiguredJapaneseEngine() {
        IBusDaemon daemon;
        QVERIFY(daemon.ready());
        const struct {
            const char* name;
            QStringList configured;
            QString expected;
        } rows[] = {
            {"no Japanese engine configured",
             {QStringLiteral("xkb:us::eng")},
             QStringLiteral("xkb:us::eng")},
            {"Anthy configured after the keyboard",
             {QStringLiteral("xkb:us::eng"), QStringLiteral("anthy")},
             QStringLiteral("anthy")},
        };
        for (const auto& row : rows) {
            QVERIFY2(daemon.setConfiguredEngines(row.configured), row.name);
            QVERIFY2(daemon.setGlobalEngine("xkb:us::eng"), row.name);
            const auto ibus =
                IBusClient::connect(daemon.address().toStdString(), IBusClient::Clock::now() + 20s);
            QVERIFY2(ibus != nullptr, row.name);
            wordprocessor::switchToJapanese(*ibus);
            const auto engine = ibus->globalEngine();
            QVERIFY2(engine.has_value(), row.name);
            QCOMPARE(QString::fromStdString(engine->name), row.expected);
        }
    }

    // Requests return at once; one conversation runs at a time, goes round
    // once more for the requests made meanwhile, and ends by its deadline;
    // the switch's owner does not wait for it either.
    void requestsNeverWait() {
        IBusDaemon daemon;
        QVERIFY(daemon.ready());
        daemon.freeze();
        const EnvironmentScope address("IBUS_ADDRESS");
        qputenv("IBUS_ADDRESS", daemon.address().toUtf8());
        constexpr auto kConversation = 1000ms;
        QElapsedTimer timer;
        timer.start();
        {
            wordprocessor::IBusJapaneseSwitch ibus(kConversation);
            ibus.request();
            QVERIFY(since(timer) < 200ms);
            QTRY_COMPARE(threadsNamed(kConversationThread), 1);
            // Well into the first round now; these two make one more.
            QTest::qWait(100);
            QElapsedTimer more;
            more.start();
            ibus.request();
            ibus.request();
            QVERIFY(since(more) < 200ms);
        }
        QVERIFY(since(timer) < kConversation);
        // The first round and the one more, then nothing.
        int most = 0;
        while (threadsNamed(kConversationThread) > 0 && since(timer) < 2 * kConversation + kSlack) {
            most = std::max(most, threadsNamed(kConversationThread));
            QTest::qWait(20);
        }
        QCOMPARE(threadsNamed(kConversationThread), 0);
        QCOMPARE(most, 1);
        QVERIFY(since(timer) >= 2 * kConversation - 50ms);

        // Without IBus for this display no thread starts at all.
        qunsetenv("IBUS_ADDRESS");
        const EnvironmentScope file("IBUS_ADDRESS_FILE");
        qputenv("IBUS_ADDRESS_FILE", "/nonexistent/ibus-address");
        wordprocessor::IBusJapaneseSwitch none(kConversation);
        none.request();
        QTest::qWait(100);
        QCOMPARE(threadsNamed(kConversationThread), 0);
    }
};

QTEST_GUILESS_MAIN(IBusTest)
#include "IBusTest.moc"
