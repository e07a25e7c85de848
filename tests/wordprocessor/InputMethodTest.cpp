// The editor's input-method switch against the servers the test harness
// starts for it (`python3 tests/harness serve --ibus --bus-config ...`): a
// private D-Bus session bus, on which a fake fcitx5 controller on a second
// connection of this process records what reaches it, and an ibus-daemon
// that stands for a frozen IBus.
#include "platform/inputmethod/IBusConversationRunner.h"
#include "support/HarnessIBus.h"
#include "ui/wordprocessor/RichEdit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace {

class FakeFcitxController : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")
public:
    int activations = 0;
    int deactivations = 0;

public Q_SLOTS:
    void Activate() { ++activations; }
    void Deactivate() { ++deactivations; }
};

const QString kService = QStringLiteral("org.fcitx.Fcitx5");

// Every Qt message printed while it lives.
struct MessageTrap {
    MessageTrap() { previous_ = qInstallMessageHandler(&MessageTrap::handler); }
    ~MessageTrap() { qInstallMessageHandler(previous_); }
    static inline QStringList messages;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        messages << text;
    }
    QtMessageHandler previous_;
};

struct Window {
    Window() : editor(new TRichEdit(&window)), other(new QLineEdit(&window)) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
    }
    bool showActive() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    TRichEdit* editor;
    QLineEdit* other;
};

// Longer than the editor's delay before it sends, with room for a busy machine.
constexpr int kSettleMs = 400;

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        ibus_ = tonpara_test::HarnessIBus::fromEnvironment();
        if (!QDBusConnection::sessionBus().isConnected() || !ibus_) {
            QSKIP("needs the servers of the test harness: a session bus and IBus");
        }
        // Only the cases about IBus see it; the others run as on a desktop
        // without IBus.
        qunsetenv("IBUS_ADDRESS");
        fakeBus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-fcitx"));
        QVERIFY(fakeBus_.isConnected());
        QVERIFY(fakeBus_.registerObject(QStringLiteral("/controller"), &fake_,
                                        QDBusConnection::ExportAllSlots));
    }

    void init() {
        fake_.activations = 0;
        fake_.deactivations = 0;
        QVERIFY(fakeBus_.registerService(kService));
    }
    void cleanup() { fakeBus_.unregisterService(kService); }

    void everyFocusInSwitchesFcitxOn() {
        Window w;
        QVERIFY(w.showActive());
        w.editor->setFocus();
        QTRY_COMPARE(fake_.activations, 1);

        // Losing the focus switches nothing off; the next focus-in asks again.
        w.other->setFocus();
        QTest::qWait(kSettleMs);
        w.editor->setFocus();
        QTRY_COMPARE(fake_.activations, 2);
        w.editor->hide();
        QTest::qWait(kSettleMs);
        QCOMPARE(fake_.activations, 2);
        QCOMPARE(fake_.deactivations, 0);
        QVERIFY(w.editor->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // The call acts on whatever input context fcitx saw focused last, so it
    // must not go out once the focus has moved on.
    void focusGoneBeforeTheCallSendsNothing() {
        Window w;
        QVERIFY(w.showActive());
        w.editor->setFocus();
        w.other->setFocus();
        QTest::qWait(kSettleMs);
        QCOMPARE(fake_.activations, 0);
    }

    void withoutFcitxNothingHappensAndNothingIsPrinted() {
        fakeBus_.unregisterService(kService);
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        MessageTrap trap;
        MessageTrap::messages.clear();
        Window w;
        QVERIFY(w.showActive());
        w.editor->setFocus();
        QTest::qWait(kSettleMs);
        w.other->setFocus();
        w.editor->setFocus();
        QTest::qWait(kSettleMs);
        QCOMPARE(fake_.activations, 0);
        MessageTrap::messages.removeAll(
            QStringLiteral("This plugin does not support propagateSizeHints()"));
        QCOMPARE(MessageTrap::messages, QStringList());
    }

    // The test bus knows how to start "fcitx5" (a command that leaves a mark
    // file); switching input on must never launch an input method.
    void neverStartsAFrameworkThatIsNotRunning() {
        fakeBus_.unregisterService(kService);
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        const QString mark = QStringLiteral(TONPARA_START_MARK);
        QFile::remove(mark);
        Window w;
        QVERIFY(w.showActive());
        w.editor->setFocus();
        QTest::qWait(kSettleMs);
        QVERIFY(!QFile::exists(mark));

        // The same call with starting allowed does leave the mark, so the
        // check above can see a start.
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx.Controller1"),
            QStringLiteral("Activate"));
        QDBusConnection::sessionBus().send(call);
        QTRY_VERIFY(QFile::exists(mark));
        QFile::remove(mark);
    }

    // A frozen IBus holds up nothing else: the focus-in returns at once, and
    // the process's other D-Bus users (here fcitx5 and a blocking call on the
    // session bus from the window's thread) are answered as usual while the
    // conversation with IBus waits out its deadline.
    void aFrozenIBusHoldsUpNothingElse() {
        tonpara_test::HarnessIBus::Frozen frozen(*ibus_);
        const QByteArray saved = qgetenv("IBUS_ADDRESS");
        qputenv("IBUS_ADDRESS", QByteArray::fromStdString(ibus_->address()));
        Window w;
        QVERIFY(w.showActive());
        QElapsedTimer timer;
        timer.start();
        w.editor->setFocus();
        QVERIFY(timer.elapsed() < 200);
        QTRY_COMPARE(tonpara_test::threadsNamed("tonpara-ibus"), 1);
        QTRY_COMPARE(fake_.activations, 1);
        timer.restart();
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        QVERIFY(timer.elapsed() < 2000);
        saved.isNull() ? qunsetenv("IBUS_ADDRESS") : qputenv("IBUS_ADDRESS", saved);
        // Thawed, the daemon answers and the conversation ends.
        frozen.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(tonpara_test::threadsNamed("tonpara-ibus"), 0, 15'000);
    }

    // In a process with no session bus at all, or with an IBus that never
    // answers, the probe focuses an editor; it must exit cleanly, at once
    // (never waiting for a conversation with IBus), and print nothing.
    void withoutAnyBusNothingIsPrinted() {
        QTemporaryDir runtime;
        const QString missingSocket =
            QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("none"));
        // An IBus address file left behind by a daemon that has gone.
        const QString staleFile = runtime.filePath(QStringLiteral("ibus-address"));
        QFile stale(staleFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QStringLiteral("# written by ibus-daemon\nIBUS_ADDRESS=%1\nIBUS_DAEMON_PID=1\n")
                        .arg(missingSocket)
                        .toUtf8());
        stale.close();
        const tonpara_test::HarnessIBus::Frozen frozen(*ibus_);
        const struct {
            const char* name;
            QString address; // empty: unset
            QString ibusVariable;
            QString ibusValue;
        } rows[] = {
            {"address unset", QString(), {}, {}},
            {"address of a missing socket", missingSocket, {}, {}},
            {"IBus at a missing socket", QString(), QStringLiteral("IBUS_ADDRESS"), missingSocket},
            {"IBus address file left behind", QString(), QStringLiteral("IBUS_ADDRESS_FILE"),
             staleFile},
            {"IBus frozen", QString(), QStringLiteral("IBUS_ADDRESS"),
             QString::fromStdString(ibus_->address())},
        };
        for (const auto& row : rows) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            env.remove(QStringLiteral("DISPLAY")); // no X11 autolaunch of a bus
            env.remove(QStringLiteral("IBUS_ADDRESS"));
            env.remove(QStringLiteral("IBUS_ADDRESS_FILE"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            if (!row.address.isEmpty()) {
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), row.address);
            }
            if (!row.ibusVariable.isEmpty()) {
                env.insert(row.ibusVariable, row.ibusValue);
            }
            QProcess probe;
            probe.setProcessEnvironment(env);
            QElapsedTimer timer;
            timer.start();
            probe.start(QStringLiteral(TONPARA_FOCUS_PROBE), QStringList());
            QVERIFY2(probe.waitForFinished(30'000), row.name);
            // The probe quits 600 ms after it starts; it must not wait for
            // the conversation's deadline.
            QVERIFY2(std::chrono::milliseconds(timer.elapsed()) <
                         platform::IBusConversationRunner::kConversationTime - 3s,
                     row.name);
            QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe.exitCode(), 0);
            QCOMPARE(
                QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError()),
                QString());
        }
    }

private:
    QDBusConnection fakeBus_{QString()};
    FakeFcitxController fake_;
    std::optional<tonpara_test::HarnessIBus> ibus_;
};

QTEST_MAIN(InputMethodTest)
#include "InputMethodTest.moc"
