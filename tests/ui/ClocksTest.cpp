// The clocks' ticks on the window's thread: applied as one step between
// handlers, never once their timer has been stopped (not even a tick
// already queued), deferred while a handler is under way, and gone with
// the window.
#include "support/FormFixture.h"
#include "support/PaintCounter.h"
#include "ui/TextControl.h"

#include <QtTest>

using tonpara_test::FormFixture;
using tonpara_test::PaintCounter;

namespace {

// Runs a control's click handler at once, without processing the event
// queue first, so a tick already queued is still waiting behind it.
void clickNow(FormFixture& f, std::string_view name) {
    QVERIFY(QMetaObject::invokeMethod(f.control(name), "clicked", Qt::DirectConnection));
}

} // namespace

class ClocksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { tonpara_test::prepareTestApplication(); }

    void elapsedTickShowsMinutesAndSeconds();
    void queuedTickOfAStoppedTimerIsDropped();
    void queuedTickOfAStoppedAndRestartedTimerIsDropped();
    void tickWaitsForTheHandlerUnderWay();
    void elapsedTickPaintsAtOnce();
    void countdownStopsItselfAtTimeUp();
    void realServiceTicksAndStops();
    void noTickReachesAReleasedWindow();
};

void ClocksTest::elapsedTickShowsMinutesAndSeconds() {
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QVERIFY(f.running("MMTimer1"));
    for (int tick = 1; tick <= 61; ++tick) {
        QVERIFY(f.tick("MMTimer1"));
        QCoreApplication::processEvents();
    }
    QCOMPARE(f.caption("StaticText55"), "1");
    QCOMPARE(f.caption("StaticText56"), "1");
    // Keys neither restart nor hasten the running clock.
    f.type(Qt::Key_B);
    QCOMPARE(f.timers.runningCount(), std::size_t{1});
    QCOMPARE(f.elapsedSeconds(), 61);
}

void ClocksTest::queuedTickOfAStoppedTimerIsDropped() {
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QVERIFY(f.tick("MMTimer1")); // queued, not yet applied
    clickNow(f, "StaticText59");                        // the standard reset
    QCoreApplication::processEvents();
    QCOMPARE(f.elapsedSeconds(), 0);
    QCOMPARE(f.caption("StaticText56"), "0");
}

void ClocksTest::queuedTickOfAStoppedAndRestartedTimerIsDropped() {
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QVERIFY(f.tick("MMTimer1"));
    clickNow(f, "StaticText59");
    // The next key-down enables the clock again before the old tick is
    // taken from the queue: enabled, but not the run that tick belongs to.
    f.type(Qt::Key_A);
    QVERIFY(f.running("MMTimer1"));
    QCOMPARE(f.elapsedSeconds(), 0);
    QCOMPARE(f.caption("StaticText56"), "0");
}

void ClocksTest::tickWaitsForTheHandlerUnderWay() {
    FormFixture f;
    QVERIFY(f.start());
    int secondsDuringSound = -1;
    f.sound.onPlay = [&] {
        // A tick arriving while the release is handled, even through a
        // nested event loop (as a dialog or the error box would run).
        f.tick("MMTimer1");
        QCoreApplication::processEvents();
        secondsDuringSound = f.elapsedSeconds();
    };
    f.type(Qt::Key_R);
    QCOMPARE(secondsDuringSound, 0);
    QTRY_COMPARE(f.elapsedSeconds(), 1);
    QCOMPARE(f.caption("StaticText56"), "1");
}

void ClocksTest::elapsedTickPaintsAtOnce() {
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QTest::qWait(50); // let the window settle its first paints
    PaintCounter counter(f.control("StaticText56"));
    f.tick("MMTimer1");
    // Only the queued tick itself runs here; a paint within it can only
    // come from the tick's own immediate update.
    QCoreApplication::sendPostedEvents(f.form.get(), QEvent::MetaCall);
    QCOMPARE(f.caption("StaticText56"), "1");
    QVERIFY(counter.paints > 0);
}

void ClocksTest::countdownStopsItselfAtTimeUp() {
    FormFixture f;
    QVERIFY(f.start());
    f.chooseMode(1);
    QVERIFY(!f.control("Panel10")->isHidden());
    f.type(Qt::Key_A);
    QVERIFY(f.tick("MMTimer2"));
    QCoreApplication::processEvents();
    QCOMPARE(f.caption("Label18"), "59");
    for (int tick = 2; tick <= 60; ++tick) {
        QVERIFY(f.tick("MMTimer2"));
        QCoreApplication::processEvents();
    }
    QCOMPARE(f.caption("Label18"), "0");
    QVERIFY(!f.running("MMTimer2"));
    QCOMPARE(f.timers.runningCount(), std::size_t{0});
    QCOMPARE(f.control("Form1")->palette().color(QPalette::Window), QColor(Qt::yellow));
    QCOMPARE(f.control("statictext48")->palette().color(QPalette::Window), QColor(Qt::yellow));
}

void ClocksTest::realServiceTicksAndStops() {
    FormFixture f;
    QVERIFY(f.start(&platform::systemTimerService()));
    f.type(Qt::Key_A);
    QTRY_COMPARE_WITH_TIMEOUT(f.caption("StaticText56"), std::string("1"), 10000);
    clickNow(f, "StaticText59");
    QCOMPARE(f.caption("StaticText56"), "0");
    // Stopped: however long we wait, the labels keep the reset's "0".
    QTest::qWait(1500);
    QCOMPARE(f.caption("StaticText56"), "0");
    QCOMPARE(f.elapsedSeconds(), 0);
}

void ClocksTest::noTickReachesAReleasedWindow() {
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QVERIFY(f.tick("MMTimer1"));
    f.form.reset();
    QCOMPARE(f.timers.runningCount(), std::size_t{0});
    QCoreApplication::processEvents(); // the queued tick must go nowhere
}

QTEST_MAIN(ClocksTest)
#include "ClocksTest.moc"
