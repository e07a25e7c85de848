// The handler boundary: the error box's text rule, work deferred while a
// handler (or its error box) is under way, and the timer service's "no
// timer" failure shown once for the key-down that met it.
#include "support/FormFixture.h"
#include "ui/HandlerBoundary.h"

#include <QAccessible>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using tonpara_test::FormFixture;

namespace {

struct ShownBox {
    QString title;
    QString text;
    // What the box really shows, as a screen reader is told it: markup in
    // the text would have been rendered and dropped from this.
    QString shownText;
    QMessageBox::Icon icon;
    bool modal;
};

QString displayedText(const QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) {
        return {};
    }
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label));
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Answers every error box as the learner would, recording what it showed.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            shown.push_back({box->windowTitle(), box->text(), displayedText(*box), box->icon(),
                             box->isModal()});
            box->button(QMessageBox::Ok)->click();
        });
        poll_.start(10);
    }
    std::vector<ShownBox> shown;

private:
    QTimer poll_;
};

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { tonpara_test::prepareTestApplication(); }

    void fullStopRule_data();
    void fullStopRule();
    void boundaryShowsTheErrorAndGoesOn();
    void workWaitsForTheOutermostHandler();
    void noTimerAvailableIsShownOncePerFailure();
    void fileNameIsShownAsPlainText();
};

void ErrorBoxTest::fullStopRule_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("timer error") << QByteArray("No timer available")
                                 << QStringLiteral("No timer available.");
    QTest::newRow("Japanese ending")
        << QByteArray("0 による浮動小数点数除算") << QString::fromUtf8("0 による浮動小数点数除算.");
    QTest::newRow("half-width katakana ending")
        << QByteArray("ﾌｧｲﾙ /tmp/x.txt は開けません")
        << QString::fromUtf8("ﾌｧｲﾙ /tmp/x.txt は開けません.");
    QTest::newRow("already a full stop") << QByteArray("Done.") << QStringLiteral("Done.");
    QTest::newRow("exclamation sorts before the stop")
        << QByteArray("Stop!") << QStringLiteral("Stop!");
    QTest::newRow("hyphen sorts before the stop") << QByteArray("a-") << QStringLiteral("a-");
    QTest::newRow("space sorts before the stop") << QByteArray("a ") << QStringLiteral("a ");
    QTest::newRow("slash sorts after the stop") << QByteArray("a/") << QStringLiteral("a/.");
    QTest::newRow("digit") << QByteArray("error 7") << QStringLiteral("error 7.");
    QTest::newRow("empty message gets nothing") << QByteArray() << QString();
}

void ErrorBoxTest::fullStopRule() {
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    const std::string_view utf8(message.constData(), static_cast<std::size_t>(message.size()));
    QCOMPARE(ui::errorBoxText(utf8), shown);
    QCOMPARE(ui::needsFullStop(utf8), shown.size() > QString::fromUtf8(message).size());
}

void ErrorBoxTest::boundaryShowsTheErrorAndGoesOn() {
    QStringList shown;
    ui::HandlerBoundary boundary([&](const QString& text) { shown << text; });
    int steps = 0;
    boundary.run([&] {
        ++steps;
        throw std::runtime_error("No timer available");
    });
    boundary.run([&] { ++steps; });
    QCOMPARE(shown, QStringList{QStringLiteral("No timer available.")});
    QCOMPARE(steps, 2);
}

void ErrorBoxTest::workWaitsForTheOutermostHandler() {
    std::vector<std::string> order;
    ui::HandlerBoundary* self = nullptr;
    ui::HandlerBoundary boundary([&](const QString&) {
        // The error box's own loop: a tick offered now still waits.
        self->whenIdle([&] { order.emplace_back("tick during box"); });
        order.emplace_back("box");
    });
    self = &boundary;
    boundary.run([&] {
        boundary.whenIdle([&] { order.emplace_back("tick during handler"); });
        boundary.run([&] { order.emplace_back("nested handler"); });
        order.emplace_back("handler end");
        throw std::runtime_error("late failure");
    });
    boundary.whenIdle([&] { order.emplace_back("tick when idle"); });
    QCOMPARE(order, (std::vector<std::string>{"nested handler", "handler end", "box",
                                              "tick during handler", "tick during box",
                                              "tick when idle"}));
    QVERIFY(!boundary.busy());
}

void ErrorBoxTest::noTimerAvailableIsShownOncePerFailure() {
    FormFixture f;
    f.timers.failCreation = true;
    QVERIFY(f.start());
    BoxAnswerer answerer;

    f.press(Qt::Key_R);
    QCOMPARE(answerer.shown.size(), std::size_t{1});
    const ShownBox& box = answerer.shown.front();
    QCOMPARE(box.title, QStringLiteral("Tonpara"));
    QCOMPARE(box.text, QStringLiteral("No timer available."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.modal);
    // The key-down ended at the failing step: counted (the two key-downs
    // below show 3), nothing shown.
    QCOMPARE(f.caption("Label4"), "0");
    const std::size_t timerRequests = f.timers.calls.size();
    QCOMPARE(f.caption("statictext50"), "");
    f.release(Qt::Key_R);
    QCOMPARE(f.sound.played, std::vector<std::string>{"mis.wav"});

    // The timer counts as enabled, so later key-downs do not try again.
    f.type(Qt::Key_R);
    f.type(Qt::Key_F);
    QCOMPARE(answerer.shown.size(), std::size_t{1});
    QCOMPARE(f.caption("Label4"), "3");
    QCOMPARE(f.caption("statictext50"), "F");
    QCOMPARE(f.timers.calls.size(), timerRequests);

    // After a reset the next key-down tries again, and fails again.
    f.click("StaticText59");
    f.type(Qt::Key_A);
    QCOMPARE(answerer.shown.size(), std::size_t{2});
    f.type(Qt::Key_S); // counted after the failed one: 2
    QCOMPARE(answerer.shown.size(), std::size_t{2});
    QCOMPARE(f.keystrokes(), 2);
}

// The name of a missing file, typed into the real Load dialog, comes back
// in the box exactly as typed: no line break, no italics, no lost tags.
void ErrorBoxTest::fileNameIsShownAsPlainText() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("a<br>b <i>c d.txt"));
    FormFixture f;
    QVERIFY(f.start());
    f.chooseMode(2);

    bool typed = false;
    QTimer dialogWatch;
    connect(&dialogWatch, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog != nullptr
                         ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                         : nullptr;
        if (typed || edit == nullptr) {
            return;
        }
        typed = true;
        edit->setText(missing);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    dialogWatch.start(20);
    BoxAnswerer answerer;
    f.click("Button7");

    QVERIFY(typed);
    QCOMPARE(answerer.shown.size(), std::size_t{1});
    const QString expected = QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(missing);
    QCOMPARE(answerer.shown.front().text, expected);
    QCOMPARE(answerer.shown.front().shownText, expected);
}

QTEST_MAIN(ErrorBoxTest)
#include "ErrorBoxTest.moc"
