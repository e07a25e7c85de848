// Key preview: every key-down and key-up reaches the drill exactly once,
// before the focused control, which still gets the key; letters give their
// code whatever the modifiers or layout; auto-repeat counts key-downs only.
#include "support/FormFixture.h"
#include "ui/KeyCodes.h"
#include "ui/RadioGroup.h"
#include "ui/TextControl.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

using tonpara_test::FormFixture;

// Each test builds and starts its own FormFixture and reads the drill through two counters:
// f.keystrokes(), which grows by one per key-down, and f.random.reseeds, which these tests expect
// to grow by one per key release.
class KeyPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs once before every other slot, so the application setup is shared by all
    // the tests.
    void initTestCase() { tonpara_test::prepareTestApplication(); }

    void virtualKeyCodes_data();
    void virtualKeyCodes();
    void exactlyOnceWhateverHasTheFocus_data();
    void exactlyOnceWhateverHasTheFocus();
    void modifiersGiveTheCapitalLetter_data();
    void modifiersGiveTheCapitalLetter();
    void autoRepeatCountsKeyDownsAndJudgesOnce();
    void marksLastUntilTheNextRelease();
    void keysTypedDuringASoundFollowInOrder();
};

// A row with scanCode 0 and positions false has no scan code to fall back on; keypad marks keys on
// the numeric keypad.
void KeyPreviewTest::virtualKeyCodes_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("positions");
    QTest::addColumn<int>("expected");

    // Letters expect the ASCII code of the capital letter, so A gives 65 and Z gives 90, with or
    // without a scan code.
    QTest::newRow("letter A") << int(Qt::Key_A) << 38u << false << true << 65;
    QTest::newRow("letter Z, no scan codes") << int(Qt::Key_Z) << 0u << false << false << 90;
    // A key that Qt already reports as a Latin letter keeps that letter's code wherever it sits: A
    // at the scan code the row calls the Q position still gives 65.
    QTest::newRow("AZERTY: A typed at the Q position")
        << int(Qt::Key_A) << 24u << false << true << 65;
    // A non-Latin letter has no Latin code of its own, so its code comes from the letter at its
    // scan code's position, R giving 82 and F 70; row 47 shows that without scan codes the result
    // is 0.
    QTest::newRow("Cyrillic at the R position") << 0x041A << 27u << false << true << 82;
    QTest::newRow("kana at the F position") << 0x30CF << 41u << false << true << 70;
    QTest::newRow("Cyrillic without scan codes") << 0x041A << 0u << false << false << 0;
    // Only non-Latin letters take their position's letter: an apostrophe at the Q position gives
    // 0, not Q's code.
    QTest::newRow("Dvorak apostrophe at the Q position")
        << int(Qt::Key_Apostrophe) << 24u << false << true << 0;
    QTest::newRow("digit 1") << int(Qt::Key_1) << 10u << false << true << 49;
    // A shifted digit keeps the digit key's code, so Exclam at scan code 10 gives 49, the same as
    // Key_1.
    QTest::newRow("shifted 1 stays the digit key")
        << int(Qt::Key_Exclam) << 10u << false << true << 49;
    // The keypad flag gives keypad 5 the code 101, not 53, which is the ASCII code of the
    // character '5'.
    QTest::newRow("keypad 5") << int(Qt::Key_5) << 84u << true << true << 101;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 50u << false << true << 16;
    QTest::newRow("Control") << int(Qt::Key_Control) << 37u << false << true << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << 64u << false << true << 18;
    QTest::newRow("Space") << int(Qt::Key_Space) << 65u << false << true << 32;
    QTest::newRow("Return") << int(Qt::Key_Return) << 36u << false << true << 13;
    QTest::newRow("F4") << int(Qt::Key_F4) << 70u << false << true << 115;
    QTest::newRow("Left") << int(Qt::Key_Left) << 113u << false << true << 37;
    // A key with no mapping gives 0, whether Qt names it or not.
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << 0u << false << true << 0;
    QTest::newRow("unmapped punctuation") << int(Qt::Key_BracketLeft) << 34u << false << true << 0;
}

void KeyPreviewTest::virtualKeyCodes() {
    QFETCH(int, qtKey);
    QFETCH(uint, scanCode);
    QFETCH(bool, keypad);
    QFETCH(bool, positions);
    QFETCH(int, expected);
    // The braced list fills the argument in the column order qtKey, scanCode, keypad, positions;
    // the result is cast to int to compare with the int column.
    QCOMPARE(int(ui::virtualKeyCode({qtKey, scanCode, keypad, positions})), expected);
}

namespace {
enum class Focus { Window, RadioButton, PushButton, Editor };
}

void KeyPreviewTest::exactlyOnceWhateverHasTheFocus_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("window") << int(Focus::Window) << int(Qt::Key_F);
    // Each row pairs a focus with a key that this control acts on, so the test can check both that
    // the drill saw the key and that the control still handled it.
    QTest::newRow("radio button, arrow moves the choice")
        << int(Focus::RadioButton) << int(Qt::Key_Down);
    QTest::newRow("push button, space presses it") << int(Focus::PushButton) << int(Qt::Key_Space);
    QTest::newRow("editor, letter is typed") << int(Focus::Editor) << int(Qt::Key_R);
}

void KeyPreviewTest::exactlyOnceWhateverHasTheFocus() {
    QFETCH(int, focus);
    QFETCH(int, key);
    FormFixture f;
    QVERIFY(f.start());
    auto* keyboard = f.control<ui::RadioGroup>("RadioGroup1");
    QTextEdit* editor = nullptr;
    QWidget* target = f.form.get();
    switch (Focus(focus)) {
    case Focus::Window:
        break;
    case Focus::RadioButton:
        target = f.item("RadioGroup1", 0);
        QTest::mouseClick(target, Qt::LeftButton); // already chosen: nothing runs
        break;
    case Focus::PushButton:
        target = f.control("Button2");
        target->setFocus();
        break;
    case Focus::Editor:
        // The editor is clicked on its viewport, the child widget of a QTextEdit that receives its
        // mouse events.
        f.chooseMode(2);
        editor = f.control<QTextEdit>("RichEdit1");
        target = editor;
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        break;
    }
    QCOMPARE(QApplication::focusWidget(), target);
    // The baselines are read after the focus setup, so only the typed key is counted.
    const int keyCount = f.keystrokes();
    const int releases = f.random.reseeds;

    // f.type sends a press and a release, hence the expected one keystroke and one reseed.
    f.type(Qt::Key(key));

    QCOMPARE(f.keystrokes(), keyCount + 1);
    QCOMPARE(f.random.reseeds, releases + 1);
    // ...and the focused control handled the key as usual.
    switch (Focus(focus)) {
    case Focus::Window:
        QCOMPARE(f.caption("statictext50"), "F");
        break;
    case Focus::RadioButton:
        // The Down arrow moved the radio choice to item 1, and after that change Panel1 is hidden.
        QCOMPARE(keyboard->itemIndex(), 1);
        QVERIFY(f.control("Panel1")->isHidden());
        break;
    case Focus::PushButton:
        QCOMPARE(f.region(), 3);
        QCOMPARE(f.caption("statictext47"), "E");
        break;
    case Focus::Editor:
        // The editor gets the lower-case character as typed, while the drill's code for the key is
        // the capital letter's.
        QCOMPARE(editor->toPlainText(), QStringLiteral("r"));
        break;
    }
}

void KeyPreviewTest::modifiersGiveTheCapitalLetter_data() {
    QTest::addColumn<int>("modifier");
    // Each modifier key QTest sends is a key-down and a release of its own, so Ctrl+Alt expects 1
    // + 2 = 3 keystrokes and 3 reseeds.
    QTest::addColumn<int>("modifierKeys"); // QTest presses each modifier too
    QTest::newRow("none") << int(Qt::NoModifier) << 0;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 1;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 1;
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << 2;
}

void KeyPreviewTest::modifiersGiveTheCapitalLetter() {
    QFETCH(int, modifier);
    QFETCH(int, modifierKeys);
    FormFixture f;
    QVERIFY(f.start());
    // G must read as G under every modifier, and the form must still be visible after the
    // combination.
    f.type(Qt::Key_G, Qt::KeyboardModifiers(modifier));
    QCOMPARE(f.caption("statictext50"), "G");
    QCOMPARE(f.keystrokes(), 1 + modifierKeys);
    QCOMPARE(f.random.reseeds, 1 + modifierKeys);
    QVERIFY(f.form->isVisible());
}

void KeyPreviewTest::autoRepeatCountsKeyDownsAndJudgesOnce() {
    FormFixture f;
    QVERIFY(f.start());
    constexpr int kRepeats = 9;
    // The last argument marks auto-repeat. The first press and the final release are real, and
    // each repeat in between is a release and press pair flagged as auto-repeat.
    QTest::simulateEvent(f.window(), true, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), false);
    for (int i = 0; i < kRepeats; ++i) {
        QTest::simulateEvent(f.window(), false, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"),
                             true);
        QTest::simulateEvent(f.window(), true, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"),
                             true);
    }
    // The count is 1 + 9 = 10 key-downs, yet no auto-repeated release reseeds, so the count of
    // reseeds stays 0 until the real release.
    QCOMPARE(f.keystrokes(), kRepeats + 1);
    QCOMPARE(f.random.reseeds, 0);
    QTest::simulateEvent(f.window(), false, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"), false);
    // Only the real release judges the key: one ok.wav, one hit, and Label6 showing 10.
    QCOMPARE(f.random.reseeds, 1);
    QCOMPARE(f.sound.played, std::vector<std::string>{"ok.wav"});
    QCOMPARE(f.hits(), 1);
    QCOMPARE(f.caption("Label6"), "10");
}

void KeyPreviewTest::marksLastUntilTheNextRelease() {
    FormFixture f;
    QVERIFY(f.start());
    auto* fCell = f.control<ui::TextControl>("statictext28");
    auto* jCell = f.control<ui::TextControl>("statictext31");
    // The background is read before any key is pressed, so teal is the cell's unmarked colour.
    const QColor teal = fCell->palette().color(QPalette::Window);
    f.press(Qt::Key_F);
    f.press(Qt::Key_J);
    QVERIFY(fCell->marked());
    QVERIFY(jCell->marked());
    // The mark shows the cell inverted: its letter in the finger colour on
    // the text colour.
    QCOMPARE(fCell->palette().color(QPalette::WindowText), teal);
    QCOMPARE(fCell->palette().color(QPalette::Window), QColor(Qt::black));
    // Releasing F clears J's mark as well, because a mark lasts until the next release of any key.
    f.release(Qt::Key_F);
    QVERIFY(!fCell->marked());
    QVERIFY(!jCell->marked());
    QCOMPARE(fCell->palette().color(QPalette::Window), teal);
    QCOMPARE(fCell->palette().color(QPalette::WindowText), QColor(Qt::black));
    f.release(Qt::Key_J);
    QCOMPARE(f.sound.played, (std::vector<std::string>{"mis.wav", "mis.wav"}));
}

void KeyPreviewTest::keysTypedDuringASoundFollowInOrder() {
    FormFixture f;
    QVERIFY(f.start());
    std::vector<std::string> seenAtEachSound;
    // onPlay runs as each sound starts. At the first sound, which is R's, the F and J events are
    // posted, and postEvent only queues them for the event loop.
    f.sound.onPlay = [&] {
        seenAtEachSound.push_back(f.caption("statictext50") + "/" +
                                  std::to_string(f.hits()));
        if (f.sound.played.size() == 1) {
            // Typed while the hit sound plays: queued, not handled yet.
            for (Qt::Key key : {Qt::Key_F, Qt::Key_J}) {
                QCoreApplication::postEvent(f.window(),
                                            new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
                QCoreApplication::postEvent(f.window(),
                                            new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
            }
        }
    };
    f.type(Qt::Key_R);
    // QTRY_COMPARE processes events until both posted pairs have been handled and have made their
    // sounds, or until its timeout.
    QTRY_COMPARE(f.sound.played.size(), std::size_t{3});
    QCOMPARE(f.sound.played, (std::vector<std::string>{"ok.wav", "mis.wav", "mis.wav"}));
    // The hit counts only after its sound, and F and J waited for it (had
    // they been handled inside it, F's sound would still see 0 hits); F
    // is judged before J.
    QCOMPARE(seenAtEachSound, (std::vector<std::string>{"R/0", "F/1", "J/1"}));
    // R and the two posted key-downs make three keystrokes.
    QCOMPARE(f.keystrokes(), 3);
}

QTEST_MAIN(KeyPreviewTest)
#include "KeyPreviewTest.moc"
