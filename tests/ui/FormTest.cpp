// The stored window as built and right after start-up: every control where
// the stored form puts it, the visual settings that matter, the stacking,
// colours that follow, focus and tab order, and the first activation.
#include "drill/Colour.h"
#include "drill/ControlNames.h"
#include "drill/KeyCells.h"
#include "support/DrawsAnything.h"
#include "support/FormFixture.h"
#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/RadioGroup.h"
#include "ui/StoredForm.h"
#include "ui/SvgImage.h"
#include "ui/TextControl.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QThreadPool>
#include <QtTest>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using tonpara_test::FormFixture;

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor background(const QWidget* widget) {
    return widget->palette().color(QPalette::Window);
}

// Whether the control paints its whole box, over whatever lies beneath:
// Qt fills it with the background first, or the control promises Qt to
// paint every pixel itself (texts fill their own background).
bool coversItsBox(const QWidget* widget) {
    return widget->autoFillBackground() || widget->testAttribute(Qt::WA_OpaquePaintEvent);
}

// Threads of Qt's global pool alive in this process, found by the name Qt
// gives them.
int poolThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

int stackIndex(const QWidget* widget) {
    return static_cast<int>(
        widget->parentWidget()->children().indexOf(const_cast<QWidget*>(widget)));
}

} // namespace

class FormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { tonpara_test::prepareTestApplication(); }

    void everyStoredControlIsBuiltInPlace();
    void everyNameCodeUsesIsAStoredControl();
    void controlSettings_data();
    void controlSettings();
    void windowFaceIsTheFaceTheLayoutsFaceResolvesTo();
    void autoSizedCaptionsTakeTheirTextsSize();
    void stackingFollowsCreationOrderAboveSurfaces();
    void uncolouredControlsFollowTheWindowColour();
    void controlsShowingTheSameColoursShareOnePalette();
    void ownColoursFollowTheDesktopPalette();
    void stateRightAfterStartUp();
    void activationRunsOnlyOnce();
    void tabReachesOnlyTheSelectorsAndTheShownEditor();
    void editorIsBuiltWhenTheWordProcessorIsFirstChosen();
    void clicksOnPassiveControlsKeepTheFocus();
    void enterAndEscapeNeverPressTheCloseButton();
    void captionsAreAccessibleNames();
    void smallWindowScrollsAndKeepsPlaces();
    void keyboardIsDrawnOnTheWindowsThread();
    void paintingLeavesNoHelperThreadBehind();
};

void FormTest::everyStoredControlIsBuiltInPlace() {
    FormFixture f;
    QVERIFY(f.start());
    const auto builtInPlace = [&f](const ui::StoredControl& row) {
        const QWidget* widget = f.control(row.name);
        QVERIFY2(widget != nullptr, row.name.data());
        QCOMPARE(widget->objectName(), qs(row.name));
        QCOMPARE(widget->parentWidget(), f.control(row.container));
        QCOMPARE(widget->pos(), QPoint(row.left, row.top));
        if (row.sizing == ui::Sizing::Fixed) {
            QCOMPARE(widget->size(), QSize(row.width, row.height));
        }
        QCOMPARE(widget->toolTip(), qs(row.hint));
        QCOMPARE(widget->cursor().shape(),
                 row.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    };
    for (const ui::StoredControl& row : ui::storedForm()) {
        if (row.name == drill::names::RichEdit1) {
            // Hidden at start, and not even built until first chosen.
            QVERIFY(!row.visible);
            QCOMPARE(f.control(row.name), nullptr);
            continue;
        }
        builtInPlace(row);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(f.control(row.name)->isHidden(), !row.visible);
    }
    f.chooseMode(2);
    const auto stored = ui::storedForm();
    builtInPlace(*std::find_if(stored.begin(), stored.end(), [](const auto& row) {
        return row.name == drill::names::RichEdit1;
    }));
    if (QTest::currentTestFailed()) {
        return;
    }
    for (const drill::KeyCell& cell : drill::keyCells()) {
        const auto* widget = f.control<ui::TextControl>(cell.name);
        QVERIFY2(widget != nullptr, cell.name.data());
        QCOMPARE(widget->parentWidget(), f.control("Panel1"));
        QCOMPARE(widget->geometry(), QRect(cell.left, cell.top, cell.width, cell.height));
        QCOMPARE(widget->text(), qs(cell.caption));
        QCOMPARE(background(widget), ui::toQColor(cell.colour));
        QCOMPARE(widget->isHidden(), !cell.shownAtStart);
        if (cell.charHeight != 0) {
            QCOMPARE(widget->font().pixelSize(), cell.charHeight);
        }
    }
}

void FormTest::everyNameCodeUsesIsAStoredControl() {
    const auto stored = ui::storedForm();
    for (std::string_view name : drill::names::kStoredControls) {
        const bool found = std::any_of(stored.begin(), stored.end(),
                                       [name](const auto& row) { return row.name == name; });
        QVERIFY2(found, std::string(name).c_str());
    }
    QCOMPARE(ui::kFormName, drill::names::Form1);
    // The clock a key-down starts in each mode carries the name the drill
    // starts it by.
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_A);
    QVERIFY(f.running(drill::names::MMTimer1));
    f.chooseMode(1);
    f.type(Qt::Key_A);
    QVERIFY(f.running(drill::names::MMTimer2));
}

void FormTest::controlSettings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour"); // invalid: not checked
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<int>("focusPolicy");
    QTest::addColumn<int>("alignment"); // 0: not checked

    const QColor none;
    const int noFocus = Qt::NoFocus;
    const int hCentre = Qt::AlignHCenter;
    const int right = Qt::AlignRight;
    const QColor btnFace = ui::toQColor(drill::clBtnFace);
    QTest::newRow("task cell") << "statictext47" << QColor(Qt::yellow) << 96 << noFocus << hCentre;
    QTest::newRow("pressed-key cell")
        << "statictext50" << QColor(Qt::magenta) << 96 << noFocus << hCentre;
    QTest::newRow("region hint line") << "StaticText51" << none << 19 << noFocus << hCentre;
    QTest::newRow("caption line in window font") << "statictext48" << none << 16 << noFocus << 0;
    QTest::newRow("region bar") << "Panel6" << QColor(128, 0, 0) << 16 << noFocus << 0;
    QTest::newRow("index button has its own font")
        << "Button6" << none << 19 << int(Qt::ClickFocus) << 0;
    QTest::newRow("little-finger button") << "Button4" << none << 16 << int(Qt::ClickFocus) << 0;
    QTest::newRow("statistics panel") << "Panel9" << btnFace << 16 << noFocus << 0;
    QTest::newRow("time-trial panel") << "Panel10" << QColor(0, 128, 0) << 16 << noFocus << 0;
    QTest::newRow("minutes box") << "Panel11" << QColor(128, 128, 0) << 16 << noFocus << 0;
    QTest::newRow("hits label in small font") << "Label2" << none << 13 << noFocus << 0;
    QTest::newRow("keystroke value") << "Label4" << QColor(Qt::yellow) << 16 << noFocus << right;
    QTest::newRow("remaining seconds")
        << "Label18" << QColor(0, 128, 128) << 16 << noFocus << right;
    QTest::newRow("minutes selector") << "Label15" << QColor(Qt::green) << 16 << noFocus << right;
    QTest::newRow("standard reset")
        << "StaticText59" << QColor(Qt::green) << 19 << noFocus << hCentre;
    QTest::newRow("time-trial reset") << "Label17" << QColor(Qt::green) << 19 << noFocus << 0;
    QTest::newRow("keyboard selector") << "RadioGroup1" << QColor(Qt::green) << 16 << noFocus << 0;
    QTest::newRow("mode selector") << "RadioGroup2" << QColor(Qt::yellow) << 16 << noFocus << 0;
    QTest::newRow("close button") << "BitBtn1" << none << 16 << int(Qt::ClickFocus) << 0;
    QTest::newRow("editor") << "RichEdit1" << none << 16 << int(Qt::StrongFocus) << 0;
    QTest::newRow("word-processor notice")
        << "StaticText63" << QColor(Qt::green) << 16 << noFocus << 0;
}

void FormTest::controlSettings() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    QFETCH(int, fontPixels);
    QFETCH(int, focusPolicy);
    QFETCH(int, alignment);
    FormFixture f;
    QVERIFY(f.start());
    if (name == QLatin1String("RichEdit1")) {
        f.chooseMode(2); // the editor is built when the word processor is first chosen
    }
    const QWidget* widget = f.control(name.toStdString());
    QVERIFY(widget != nullptr);
    if (colour.isValid()) {
        QCOMPARE(background(widget), colour);
        QVERIFY(coversItsBox(widget));
    }
    QCOMPARE(widget->font().pixelSize(), fontPixels);
    QCOMPARE(widget->font().family(), ui::windowFace());
    QCOMPARE(int(widget->focusPolicy()), focusPolicy);
    if (alignment != 0) {
        QCOMPARE(int(qobject_cast<const QLabel*>(widget)->alignment() & Qt::AlignHorizontal_Mask),
                 alignment);
    }
}

void FormTest::windowFaceIsTheFaceTheLayoutsFaceResolvesTo() {
    // The controls ask for the installed face directly; it must be the one
    // Qt and fontconfig pick for the layout's own face name.
    QCOMPARE(QFontInfo(QFont(ui::layoutFaceName())).family(), ui::windowFace());
    QCOMPARE(QFontInfo(ui::layoutFont(16)).family(), ui::windowFace());
}

void FormTest::autoSizedCaptionsTakeTheirTextsSize() {
    if (ui::windowFace() != QStringLiteral("IPAPGothic")) {
        QSKIP("the sizes below are those of IPAPGothic, the face the layout was made for");
    }
    // Text plus 2 pixels each way for a static text, the bare text for a
    // label, in the face's metrics (16 pixels: 17 high; 12: 14; 19: 21).
    const std::pair<const char*, QSize> sizes[] = {
        {"statictext48", {65, 21}}, {"statictext49", {137, 21}}, {"Label20", {212, 17}},
        {"Label1", {32, 17}},       {"Label8", {16, 17}},        {"Label2", {39, 14}},
        {"StaticText58", {20, 21}}, {"Label12", {48, 17}},       {"Label7", {28, 17}},
        {"StaticText60", {4, 4}},   {"Label17", {59, 21}},       {"StaticText63", {498, 21}},
    };
    FormFixture f;
    QVERIFY(f.start());
    for (const auto& [name, size] : sizes) {
        QCOMPARE(f.control(name)->size(), size);
    }
}

void FormTest::stackingFollowsCreationOrderAboveSurfaces() {
    FormFixture f;
    QVERIFY(f.start());
    f.chooseMode(2); // builds the editor, in its stored place in the stacking
    // Panel1: drawing, then motto, then every key cell.
    QVERIFY(stackIndex(f.control("Image1")) < stackIndex(f.control("Label20")));
    for (const drill::KeyCell& cell : drill::keyCells()) {
        QVERIFY(stackIndex(f.control("Label20")) < stackIndex(f.control(cell.name)));
    }
    QVERIFY(stackIndex(f.control("StaticText53")) < stackIndex(f.control("StaticText52")));
    // Panel6: both frame halves beneath the index button, Panel8 over Panel7.
    QVERIFY(stackIndex(f.control("Panel7")) < stackIndex(f.control("Panel8")));
    QVERIFY(stackIndex(f.control("Panel8")) < stackIndex(f.control("Button6")));
    // Panel12: the green square over the corner of the remaining seconds.
    QVERIFY(stackIndex(f.control("Label18")) < stackIndex(f.control("StaticText60")));
    // The window: the mascot (an image) under everything; the editor over
    // the drill; the button panel over both value panels.
    QVERIFY(stackIndex(f.control("Image2")) < stackIndex(f.control("statictext47")));
    QVERIFY(stackIndex(f.control("Panel1")) < stackIndex(f.control("RichEdit1")));
    QVERIFY(stackIndex(f.control("RichEdit1")) < stackIndex(f.control("Panel13")));
    QVERIFY(stackIndex(f.control("Panel10")) < stackIndex(f.control("Panel13")));
    QVERIFY(stackIndex(f.control("Panel9")) < stackIndex(f.control("Panel10")));
}

void FormTest::uncolouredControlsFollowTheWindowColour() {
    FormFixture f;
    QVERIFY(f.start());
    const QColor teal(0, 128, 128);
    QCOMPARE(background(f.control("statictext48")), teal);
    // A time trial run out turns the window yellow.
    f.chooseMode(1);
    f.type(Qt::Key_A);
    for (int tick = 1; tick <= 60; ++tick) {
        QVERIFY(f.tick(drill::names::MMTimer2));
        QCoreApplication::processEvents();
    }
    QCOMPARE(background(f.control("Form1")), QColor(Qt::yellow));
    for (const char* follower : {"statictext48", "statictext49", "StaticText51"}) {
        QCOMPARE(background(f.control(follower)), QColor(Qt::yellow));
    }
    // Panels and the value cells keep their own colours.
    QCOMPARE(background(f.control("Panel9")), ui::toQColor(drill::clBtnFace));
    QCOMPARE(background(f.control("statictext50")), QColor(Qt::magenta));
    QCOMPARE(background(f.control("RadioGroup1")), QColor(Qt::green));
    // And the labels of a panel follow that panel, not the window.
    // No handler recolours a panel; its labels follow it all the same.
    QWidget* panel = f.control("Panel12");
    QPalette red = panel->palette();
    red.setColor(QPalette::Window, Qt::red);
    panel->setPalette(red);
    QCOMPARE(background(f.control("Label7")), QColor(Qt::red));
    QCOMPARE(background(f.control("Label18")), teal);
    f.click("Label17"); // the time-trial reset: teal again
    QCOMPARE(background(f.control("statictext49")), teal);
}

void FormTest::controlsShowingTheSameColoursShareOnePalette() {
    // A palette Qt resolves for each control costs half a kilobyte apiece;
    // fifty key cells in a handful of colour pairs need a handful.
    FormFixture f;
    QVERIFY(f.start());
    f.type(Qt::Key_F); // marks and recolours some cells
    // A pair shown in the desktop's text colour and the same pair set as
    // the cell's own are two palettes: only the first follows the desktop.
    std::set<std::pair<QRgb, QRgb>> pairs;
    std::set<qint64> palettes;
    for (const drill::KeyCell& cell : drill::keyCells()) {
        const QPalette& palette = f.control(cell.name)->palette();
        pairs.emplace(palette.color(QPalette::Window).rgba(),
                      palette.color(QPalette::WindowText).rgba());
        palettes.insert(palette.cacheKey());
    }
    QVERIFY(palettes.size() <= 2 * pairs.size());
    QVERIFY(palettes.size() < drill::keyCells().size() / 3);
    // Texts of another panel, and every button.
    QCOMPARE(f.control("Label4")->palette().cacheKey(), f.control("Label14")->palette().cacheKey());
    std::set<qint64> buttonPalettes;
    for (const char* button : {"Button1", "Button2", "Button3", "Button4", "Button6", "BitBtn1"}) {
        buttonPalettes.insert(f.control(button)->palette().cacheKey());
    }
    QCOMPARE(buttonPalettes.size(), std::size_t{1});
}

void FormTest::ownColoursFollowTheDesktopPalette() {
    // Shared palettes set every role; they still take a new desktop palette
    // for each role the control has no colour of its own for.
    FormFixture f;
    QVERIFY(f.start());
    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    const QColor text(0x20, 0x40, 0xa0);
    const QColor button(0xd0, 0xe0, 0xc0);
    QPalette changed = original;
    changed.setColor(QPalette::WindowText, text);
    changed.setColor(QPalette::Button, button);
    QApplication::setPalette(changed);

    QTRY_COMPARE(f.control("Label4")->palette().color(QPalette::WindowText), text);
    QCOMPARE(background(f.control("Label4")), QColor(Qt::yellow));
    QCOMPARE(f.control("statictext50")->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(f.control("Button1")->palette().color(QPalette::Button), button);
    QCOMPARE(f.control("statictext48")->palette().color(QPalette::WindowText), text);
    QCOMPARE(f.control("Label4")->palette().cacheKey(), f.control("Label14")->palette().cacheKey());
}

void FormTest::stateRightAfterStartUp() {
    FormFixture f;
    QVERIFY(f.start());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Tonpara"));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Tonpara"));
    QCOMPARE(f.mode(), drill::ModeState::Standard);
    QCOMPARE(f.region(), 4);
    QCOMPARE(f.caption("statictext47"), "R");
    QCOMPARE(f.caption("statictext50"), "");
    QCOMPARE(f.caption("StaticText51"), "R.F.V.T.G.B.Y.H.N.U.J.Mをランダムに課題キーとします。");
    QCOMPARE(background(f.control("Panel7")), QColor(0, 128, 128));
    QCOMPARE(background(f.control("Panel8")), QColor(Qt::magenta));
    for (const char* other : {"Panel2", "Panel3", "Panel4", "Panel5"}) {
        QCOMPARE(background(f.control(other)), ui::toQColor(drill::clBtnFace));
    }
    for (const char* zero : {"Label4", "StaticText57", "Label6", "StaticText55", "StaticText56"}) {
        QCOMPARE(f.caption(zero), "0");
    }
    QCOMPARE(f.caption("Label18"), "");
    // Neither clock has asked for a platform timer, let alone holds one.
    QVERIFY(f.timers.calls.empty());
    QCOMPARE(f.timers.runningCount(), std::size_t{0});
    // The window itself holds the focus; no control does.
    QCOMPARE(QApplication::focusWidget(), f.form.get());
    QCOMPARE(f.control<ui::RadioGroup>("RadioGroup1")->itemIndex(), 0);
    QCOMPARE(f.control<ui::RadioGroup>("RadioGroup2")->itemIndex(), 0);
    // The stored place and size are the frame's, decorations included.
    QTRY_COMPARE(f.form->frameGeometry(), QRect(-4, -4, 808, 580));
    QVERIFY(tonpara_test::drawsAnything(*f.control<ui::SvgImage>("Image1")));
    QVERIFY(!f.control<QPushButton>("BitBtn1")->icon().isNull());
    QVERIFY(!f.form->windowIcon().isNull());
}

void FormTest::activationRunsOnlyOnce() {
    FormFixture f;
    QVERIFY(f.start());
    f.click("Button4");
    f.type(Qt::Key_Q);
    QCOMPARE(f.region(), 1);
    QCOMPARE(f.hits(), 1);
    // Another window in front and back again: the drill state stays.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QCOMPARE(f.region(), 1);
    QCOMPARE(f.hits(), 1);
    QCOMPARE(f.keystrokes(), 1);
}

void FormTest::tabReachesOnlyTheSelectorsAndTheShownEditor() {
    FormFixture f;
    QVERIFY(f.start());
    QCOMPARE(QApplication::focusWidget(), f.form.get());
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup1", 0));
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup2", 0));
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup1", 0));

    // After a new choice, Tab lands on the chosen item, not the first.
    QTest::mouseClick(f.item("RadioGroup1", 1), Qt::LeftButton);
    QVERIFY(f.control("Panel1")->isHidden());
    f.type(Qt::Key_Tab);
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup1", 1));

    // Word-processor mode: the editor comes first.
    QTest::mouseClick(f.item("RadioGroup2", 2), Qt::LeftButton);
    QVERIFY(!f.control("RichEdit1")->isHidden());
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup2", 2));
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.control("RichEdit1"));
    f.type(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.item("RadioGroup2", 2));
}

void FormTest::editorIsBuiltWhenTheWordProcessorIsFirstChosen() {
    // Hidden until then, the editor costs a session that never writes
    // nothing; chosen, it is the one stored control, in its stored place,
    // under the controls created after it and before them in the tab order.
    FormFixture f;
    QVERIFY(f.start());
    QCOMPARE(f.form->findChildren<QTextEdit*>().size(), 0);
    f.type(Qt::Key_F);
    QTest::mouseClick(f.item("RadioGroup1", 1), Qt::LeftButton);
    QCOMPARE(f.form->findChildren<QTextEdit*>().size(), 0);

    QTest::mouseClick(f.item("RadioGroup2", 2), Qt::LeftButton);
    const auto editors = f.form->findChildren<QTextEdit*>();
    QCOMPARE(editors.size(), 1);
    QTextEdit* editor = editors.front();
    QCOMPARE(editor, f.control("RichEdit1"));
    QCOMPARE(editor->objectName(), QStringLiteral("RichEdit1"));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->geometry(), QRect(14, 58, 547, 375));
    QCOMPARE(editor->palette().color(QPalette::Base), ui::toQColor(drill::clWindow));
    QVERIFY(stackIndex(editor) < stackIndex(f.control("Panel13")));
    QWidget* next = editor->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus) {
        next = next->nextInFocusChain();
    }
    QCOMPARE(next, f.control("Button7"));
    // Back to the drill and again to the word processor: the same editor.
    f.item("RadioGroup2", 0)->click();
    QVERIFY(editor->isHidden());
    f.item("RadioGroup2", 2)->click();
    QVERIFY(editor->isVisible());
    QCOMPARE(f.form->findChildren<QTextEdit*>().size(), 1);
}

// A click on what takes no focus (picture, static text, panel, the window's
// background, a selector's frame) leaves the focus where it was: on the
// window at start, on the editor once the learner has clicked into it.
void FormTest::clicksOnPassiveControlsKeepTheFocus() {
    FormFixture f;
    QVERIFY(f.start());
    const auto clickAt = [&](std::string_view name, std::optional<QPoint> at = {}) {
        QWidget* widget = f.control(name);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                          at.value_or(widget->rect().center()));
    };
    auto* keyboard = f.control<ui::RadioGroup>("RadioGroup1");
    clickAt("Image2");
    clickAt("statictext48");
    clickAt("Label1");                  // a label on the statistics panel
    clickAt("Panel6", QPoint(200, 45)); // the empty strip of the region bar
    clickAt("RadioGroup1", QPoint(3, keyboard->height() - 4));
    QCOMPARE(QApplication::focusWidget(), f.form.get());
    f.type(Qt::Key_Down);
    QCOMPARE(keyboard->itemIndex(), 0);

    auto* mode = f.control<ui::RadioGroup>("RadioGroup2");
    QTest::mouseClick(f.item("RadioGroup2", 2), Qt::LeftButton);
    auto* editor = f.control<QTextEdit>("RichEdit1");
    clickAt("RichEdit1");
    QCOMPARE(QApplication::focusWidget(), editor);
    f.type(Qt::Key_A);
    const std::vector<std::pair<std::string_view, std::optional<QPoint>>> passive{
        {"Image2", {}},          {"StaticText63", {}},
        {"Panel13", {}}, // between its two buttons
        {"Form1", QPoint(5, 5)}, {"RadioGroup2", QPoint(3, mode->height() - 4)},
    };
    QString typed = QStringLiteral("a");
    for (const auto& [name, at] : passive) {
        clickAt(name, at);
        QVERIFY2(QApplication::focusWidget() == editor, name.data());
        f.type(Qt::Key_B);
        typed += QLatin1Char('b');
    }
    QCOMPARE(editor->toPlainText(), typed);
}

void FormTest::enterAndEscapeNeverPressTheCloseButton() {
    FormFixture f;
    QVERIFY(f.start());
    auto* close = f.control<QPushButton>("BitBtn1");
    QVERIFY(!close->isDefault());
    QVERIFY(!close->autoDefault());
    QSignalSpy clicks(close, &QPushButton::clicked);
    f.click("Button2"); // a push button with the focus
    for (QWidget* focus : {static_cast<QWidget*>(f.form.get()), f.control("Button2")}) {
        focus->setFocus();
        f.type(Qt::Key_Return);
        f.type(Qt::Key_Enter);
        f.type(Qt::Key_Escape);
    }
    QCOMPARE(clicks.count(), 0);
    QVERIFY(f.form->isVisible());
}

void FormTest::captionsAreAccessibleNames() {
    // A screen reader reads the accessible name; setting it is also what
    // sends the name-changed event, so the next task key gets spoken.
    FormFixture f;
    QVERIFY(f.start());
    QCOMPARE(f.control("statictext47")->accessibleName(), QStringLiteral("R"));
    QCOMPARE(f.control("Button6")->accessibleName(), QString::fromUtf8("人差指"));
    QCOMPARE(f.control("RadioGroup2")->accessibleName(), QString::fromUtf8("モード"));
    f.click("Button2");
    f.type(Qt::Key_F);
    QCOMPARE(f.control("statictext47")->accessibleName(), QStringLiteral("E"));
    QCOMPARE(f.control("statictext50")->accessibleName(), QStringLiteral("F"));
}

void FormTest::smallWindowScrollsAndKeepsPlaces() {
    FormFixture f;
    QVERIFY(f.start());
    auto* scroll = f.form->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    f.form->resize(400, 300);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QCOMPARE(f.control("BitBtn1")->pos(), QPoint(594, 485));
    f.form->resize(900, 700);
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(f.control("BitBtn1")->pos(), QPoint(594, 485));
}

void FormTest::keyboardIsDrawnOnTheWindowsThread() {
    // The keyboard drawing, cut around its fifty key cells, is copied one
    // rectangle at a time. Clipped to all of them at once it would be
    // blended in hundreds of spans, which Qt's raster engine shares out
    // among threads of its pool.
    FormFixture f;
    QVERIFY(f.start());
    QThreadPool* pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    const auto restore = qScopeGuard([&] { pool->setExpiryTimeout(expiry); });
    // A helper the paint starts stays long enough to be counted.
    pool->setExpiryTimeout(2000);
    f.form->grab();
    QCOMPARE(poolThreads(), 0);
}

void FormTest::paintingLeavesNoHelperThreadBehind() {
    // On a screen of twice the density the style's strokes around the
    // buttons are long enough for Qt to share them out among threads of its
    // pool; an idle window keeps none of them. With Qt's own expiry they
    // stay 30 s, and this fails.
    FormFixture f;
    QVERIFY(f.start());
    QPixmap dense(f.form->size() * 2);
    dense.setDevicePixelRatio(2);
    f.form->render(&dense);
    QTRY_COMPARE_WITH_TIMEOUT(poolThreads(), 0, 5000);
}

QTEST_MAIN(FormTest)
#include "FormTest.moc"
