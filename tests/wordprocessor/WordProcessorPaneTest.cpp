// The editor, Load and Blank on Qt's offscreen platform: real files in a
// temporary folder, the real QFileDialog for one test, and the editor's own
// rendering for the hidden selection.
#include "ui/wordprocessor/FileLoading.h"
#include "ui/wordprocessor/OpenDialog.h"
#include "ui/wordprocessor/RichEdit.h"
#include "ui/wordprocessor/WordProcessorPane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using wordprocessor::WordProcessorPane;

// A window holding the editor and one more tab stop, as the main window does.
// Load asks `chooser`, the real dialog unless a test gives another, and
// `offered` records the name each asking started with.
struct Pane {
    // Members are built in the order they are declared, not in this list's order: chooser, offered
    // and window come first, so `window` exists before the editor and line edit are parented to
    // it. `pane` is declared last, so it is destroyed first, while `window` still owns the editor.
    // The lambda reads `chooser` each time Load asks, so a test that replaces `chooser` later
    // still takes effect.
    Pane()
        : editor(new TRichEdit(&window)), other(new QLineEdit(&window)),
          pane(*editor, window, [this](QWidget& parent, const QString& lastFileName) {
              // Recorded before the chooser runs, so `offered` holds a name even when the answer
              // is a cancel.
              offered << lastFileName;
              return chooser(parent, lastFileName);
          }) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        // A pixel size rather than a point size, so checks on loaded plain text can expect exactly
        // 16 px whatever the screen's DPI.
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPixelSize(16);
        editor->setFont(font);
        window.resize(547, 420);
    }
    bool showActive() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // Load with the dialog step replaced by a fixed answer.
    void loadWith(const std::optional<QString>& answer) {
        // The replacement stays in `chooser` after this call, so every later Load in the same test
        // gets the same answer unless a test sets another.
        chooser = [answer](QWidget&, const QString&) { return answer; };
        // Button7Click is the Load action; it calls the chooser through the lambda above and may
        // throw the load error that errorOf catches.
        pane.Button7Click();
    }
    QString loadError(const QString& fileName);
    // The name the dialog would start with at the next Load.
    QString nextOffered() {
        // A cancel changes nothing in the editor (cancelChangesNothing checks this), so this only
        // reads the name the dialog would be offered.
        loadWith(std::nullopt);
        return offered.last();
    }

    WordProcessorPane::FileChooser chooser = &wordprocessor::runOpenDialog;
    QStringList offered;
    QWidget window;
    TRichEdit* editor;
    QLineEdit* other;
    WordProcessorPane pane;
};

// The message of the error `act` throws, or empty if it throws none.
QString errorOf(const std::function<void()>& act) {
    // Only std::runtime_error and what derives from it is caught; any other exception still leaves
    // the test.
    try {
        act();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString Pane::loadError(const QString& fileName) {
    return errorOf([&] { loadWith(fileName); });
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write also counts as a failure; qFatal ends the whole test run, because every caller
    // needs the file's exact bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the test file");
    }
    return path;
}

QTextCharFormat formatAt(const QTextDocument& document, int position) {
    // QTextCursor takes a non-const document; this cursor only reads from it.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // For position 0 the cursor goes to 1, so charFormat gives the format of the first character
    // rather than the format at the block start.
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

const QString kKeptText = QStringLiteral("keep me");
const QString kStreamReadFailed = QStringLiteral("ｽﾄﾘｰﾑからの読み込みに失敗しました");

QString cannotOpen(const QString& fileName) {
    return QStringLiteral("ﾌｧｲﾙ %1 は開けません").arg(fileName);
}

// Runs `act` on the file dialog once it is the active modal widget. Gives up
// after a while, closing whatever is modal, so a broken test cannot hang.
void whenDialogOpens(std::function<void(QFileDialog&)> act) {
    // No parent: nothing outside owns the timer, and each branch that stops it also calls
    // deleteLater.
    auto* timer = new QTimer;
    // On the heap so that every copy of the lambda shares one counter; it is freed on both
    // branches that stop the timer.
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act] {
        // Button7Click runs the dialog modally and does not return until it closes, so the action
        // must be scheduled before the click and must poll for the dialog from the event loop.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            act(*dialog);
        } else if (++*waited > 500) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Closing the modal widget lets the blocked Load call return, so the test can fail
                // instead of hanging.
                modal->close();
            }
        }
    });
    timer->start(20);
}

void typeIntoDialog(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // QVERIFY in a void helper only returns from the helper; the calling test goes on and fails at
    // its own later checks.
    QVERIFY(edit != nullptr);
    // The dialog selects the preselected name in its list once the folder
    // has been listed, and a typed name replaces that selection only while
    // the name field has the focus, as it has for a learner typing.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model != nullptr);
    // Waits until the model lists at least one row under the dialog's folder; until then, a name
    // typed now could still be replaced by the preselected one.
    QTRY_VERIFY(model->rowCount(model->index(dialog.directory().absolutePath())) > 0);
    dialog.activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Selecting all first means the typed full path replaces whatever name the field already
    // holds.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    // Return accepts the dialog with the typed name, and Load then goes on with it.
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class WordProcessorPaneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editorSettings() {
        Pane p;
        QVERIFY(p.showActive());
        TRichEdit& e = *p.editor;
        QCOMPARE(e.frameShape(), QFrame::StyledPanel);
        QCOMPARE(e.frameShadow(), QFrame::Sunken);
        QCOMPARE(e.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(e.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(e.lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(e.focusPolicy(), Qt::StrongFocus);
        QVERIFY(e.acceptRichText());
        QVERIFY(!e.isReadOnly());
        QVERIFY(e.toPlainText().isEmpty());

        // Enter starts a new line; Tab moves the focus and types nothing.
        e.setFocus();
        // Key clicks reach the widget directly, but Tab only moves the focus once the editor
        // really has it.
        QTRY_VERIFY(e.hasFocus());
        QTest::keyClicks(&e, QStringLiteral("ab"));
        QTest::keyClick(&e, Qt::Key_Return);
        QTest::keyClicks(&e, QStringLiteral("c"));
        // With the text "ab", Return, "c" typed, Tab must leave exactly "ab\nc", with no tab
        // character added.
        QTest::keyClick(&e, Qt::Key_Tab);
        QCOMPARE(e.toPlainText(), QStringLiteral("ab\nc"));
        QVERIFY(p.other->hasFocus());

        // A word longer than the line wraps instead of running past the edge.
        e.setPlainText(QString(400, QLatin1Char('x')));
        // One pixel of slack allows for rounding between the layout's fractional width and the
        // viewport's whole pixels.
        QVERIFY(e.document()->documentLayout()->documentSize().width() <=
                e.viewport()->width() + 1);
        // The 400 x's form a single word with no break point, so more than one line proves the
        // wrap breaks inside the word.
        QVERIFY(e.document()->firstBlock().layout()->lineCount() > 1);

        // The text survives hiding and showing.
        e.hide();
        e.show();
        QCOMPARE(e.toPlainText(), QString(400, QLatin1Char('x')));
    }

    void selectionHiddenWhileUnfocused() {
        Pane p;
        QVERIFY(p.showActive());
        TRichEdit& e = *p.editor;
        e.setHtml(QStringLiteral("plain <b>bold</b> <span style='color:#ff0000'>red</span>"));
        p.other->setFocus();
        QTRY_VERIFY(p.other->hasFocus());
        // The reference image is taken with the focus elsewhere and no selection, so it shows only
        // the text and its formatting.
        const QImage unselected = e.viewport()->grab().toImage();

        e.setFocus();
        QTRY_VERIFY(e.hasFocus());
        e.selectAll();
        QVERIFY(e.viewport()->grab().toImage() != unselected); // shown while focused

        p.other->setFocus();
        QTRY_VERIFY(!e.hasFocus());
        // Unfocused, the selection still exists but must draw exactly like the unselected text.
        QCOMPARE(e.viewport()->grab().toImage(), unselected);

        e.setFocus(); // back, with the same selection
        QTRY_VERIFY(e.hasFocus());
        QCOMPARE(e.textCursor().selectedText(), QStringLiteral("plain bold red"));

        // A selection made in a document that has since been replaced is dropped.
        p.other->setFocus();
        QTRY_VERIFY(!e.hasFocus());
        // Button10Click replaces the document; the selection was kept for the old one and must not
        // carry over to the new one.
        p.pane.Button10Click();
        e.setFocus();
        QTRY_VERIFY(e.hasFocus());
        QVERIFY(!e.textCursor().hasSelection());
    }

    void loadsText_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("shift-jis CR LF")
            << "a.txt" << QByteArray("\x82\xA0\x82\xA2\r\n\x95\x5C\r\n") << "あい\n表\n";
        QTest::newRow("shift-jis lone LF")
            << "b.txt" << QByteArray("\x82\xA0\x82\xA2\n\x95\x5C\n") << "あい\n表\n";
        QTest::newRow("shift-jis lone CR")
            << "c.txt" << QByteArray("\x82\xA0\x82\xA2\r\x95\x5C\r") << "あい\n表\n";
        QTest::newRow("utf-8 with BOM") << "d.txt"
                                        << QByteArray("\xEF\xBB\xBF"
                                                      "あい\r\n表")
                                        << "あい\n表";
        // No leading "{\rtf" here, so braces and backslashes are shown as plain text, and a name
        // other than .txt loads too.
        QTest::newRow("plain text of any name")
            << "notes.dat" << QByteArray("{not rtf}\\par") << "{not rtf}\\par";
        // The content, not the .txt name, picks rich text: the RTF groups vanish and \par becomes
        // a line break.
        QTest::newRow("rich text named .txt")
            << "rich.txt" << QByteArray("{\\rtf1 {\\b bold}\\par x\\par}") << "bold\nx";
        QTest::newRow("empty file") << "empty.txt" << QByteArray() << "";
    }
    void loadsText() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        Pane p;
        // Text put there first, so a load that left the editor as it was could not pass.
        p.editor->setPlainText(kKeptText);
        p.loadWith(writeFile(dir, fileName, bytes));
        QCOMPARE(p.editor->toPlainText(), shown);
        QVERIFY(!p.editor->document()->isUndoAvailable());
        QCOMPARE(p.editor->textCursor().position(), 0);
        // Plain text is shown in the editor's font.
        if (!bytes.startsWith("{\\rtf") && !shown.isEmpty()) {
            QCOMPARE(formatAt(*p.editor->document(), 0).font().pixelSize(), 16);
            QCOMPARE(formatAt(*p.editor->document(), 0).font().family(), p.editor->font().family());
        }
    }

    void richTextKeepsItsFormatting() {
        const QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
            "\\'82\\'6c\\'82\\'72 "
            "\\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}{\\f1\\fswiss Arial;}}"
            "{\\colortbl;\\red255\\green0\\blue0;}"
            "\\pard\\qc{\\b B}{\\i I}{\\ul U}{\\strike S}{\\cf1 R}{\\fs48 L}{\\f1 A}{\\highlight1 "
            "H}\\par"
            "\\pard\\qr \\'82\\'a0\\line x\\tab y\\par"
            "\\pard\\qj\\li300\\fi-150 z}";
        QTemporaryDir dir;
        Pane p;
        p.loadWith(writeFile(dir, QStringLiteral("styled.txt"), rtf));
        const QTextDocument& d = *p.editor->document();
        // The two \par end two blocks, and the text after the last \pard forms a third.
        QCOMPARE(d.blockCount(), 3);
        QCOMPARE(d.findBlockByNumber(0).text(), QStringLiteral("BIUSRLAH"));
        // RTF's \line becomes a line separator (U+2028) inside the block, not a new block, and
        // \tab becomes a tab character.
        QCOMPARE(d.findBlockByNumber(1).text(), QStringLiteral("あ\u2028x\ty"));
        QCOMPARE(d.findBlockByNumber(2).text(), QStringLiteral("z"));

        const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
        const struct {
            int position;
            const char* what;
            std::function<bool(const QTextCharFormat&)> check;
        } rows[] = {
            {0, "bold", [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
            {0, "face from the font table",
             [&](const QTextCharFormat& f) {
                 return f.fontFamilies().toStringList() == QStringList{gothic};
             }},
            {0, "12 pt is 16 px",
             [](const QTextCharFormat& f) { return f.font().pixelSize() == 16; }},
            {1, "italic",
             [](const QTextCharFormat& f) {
                 return f.fontItalic() && f.fontWeight() != QFont::Bold;
             }},
            {2, "underline", [](const QTextCharFormat& f) { return f.fontUnderline(); }},
            {3, "strike-through", [](const QTextCharFormat& f) { return f.fontStrikeOut(); }},
            {4, "red",
             [](const QTextCharFormat& f) { return f.foreground().color() == QColor(255, 0, 0); }},
            {5, "24 pt is 32 px",
             [](const QTextCharFormat& f) { return f.font().pixelSize() == 32; }},
            {6, "Arial",
             [](const QTextCharFormat& f) {
                 return f.fontFamilies().toStringList() == QStringList{QStringLiteral("Arial")};
             }},
            {7, "highlight",
             [](const QTextCharFormat& f) { return f.background().color() == QColor(255, 0, 0); }},
            {1, "no colour of its own",
             [](const QTextCharFormat& f) { return !f.hasProperty(QTextFormat::ForegroundBrush); }},
        };
        for (const auto& row : rows) {
            QVERIFY2(row.check(formatAt(d, row.position)), row.what);
        }
        QCOMPARE(d.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(d.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        const QTextBlockFormat last = d.findBlockByNumber(2).blockFormat();
        QCOMPARE(last.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        // \li300 is 300 twips, which is 15 pt, which at 96/72 is 20 px; \fi-150 likewise comes out
        // at -10 px.
        QCOMPARE(last.leftMargin(), 20.0);
        QCOMPARE(last.textIndent(), -10.0);
    }

    void loadErrorsLeaveTheEditorAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("no permission") << "permission";
        QTest::newRow("larger than 64 MiB") << "huge";
        QTest::newRow("read error midway") << "eio";
    }
    void loadErrorsLeaveTheEditorAlone() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString fileName;
        QString expected;
        if (kind == QLatin1String("missing")) {
            fileName = dir.filePath(QStringLiteral("does not exist.txt"));
            expected = cannotOpen(fileName);
        } else if (kind == QLatin1String("folder")) {
            fileName = dir.path();
            expected = cannotOpen(fileName);
        } else if (kind == QLatin1String("permission")) {
            // Mode 0 does not stop root from reading, so the row could not fail as it should.
            if (geteuid() == 0) {
                QSKIP("root reads any file");
            }
            fileName = writeFile(dir, QStringLiteral("locked.txt"), "secret");
            QVERIFY(::chmod(QFile::encodeName(fileName).constData(), 0) == 0);
            expected = cannotOpen(fileName);
        } else if (kind == QLatin1String("huge")) {
            fileName = writeFile(dir, QStringLiteral("huge.txt"), "");
            // truncate makes a sparse file one byte over the limit without writing 64 MiB; the
            // expected error is the one for reading, not for opening.
            QVERIFY(::truncate(QFile::encodeName(fileName).constData(),
                               static_cast<off_t>(wordprocessor::kMaxFileBytes + 1)) == 0);
            expected = kStreamReadFailed;
        } else {
            fileName = QStringLiteral("/proc/self/mem"); // opens, then fails to read with EIO
            expected = kStreamReadFailed;
        }
        Pane p;
        p.editor->setHtml(QStringLiteral("<b>") + kKeptText + QStringLiteral("</b>"));
        // QPointer keeps the identity of the document, so the check below proves it was neither
        // replaced nor deleted.
        QPointer<QTextDocument> document = p.editor->document();
        QCOMPARE(p.loadError(fileName), expected);
        QCOMPARE(p.editor->toPlainText(), kKeptText);
        QCOMPARE(p.editor->document(), document.data());
        QVERIFY(formatAt(*p.editor->document(), 0).fontWeight() == QFont::Bold);
        // Even a failed load keeps the chosen name for the next dialog.
        QCOMPARE(p.nextOffered(), fileName); // the dialog keeps the name even so
    }

    void readingStopsAtTheLimit() {
        QTemporaryDir dir;
        const QString ten = writeFile(dir, QStringLiteral("ten.txt"), "0123456789");
        // A limit equal to the file's size still succeeds; one byte less throws.
        QCOMPARE(wordprocessor::readFileBytes(ten, 10), std::string("0123456789"));
        QVERIFY_THROWS_EXCEPTION(wordprocessor::FileReadError,
                                 wordprocessor::readFileBytes(ten, 9));
        // A device reports no size; only the cap stops it.
        QVERIFY_THROWS_EXCEPTION(
            wordprocessor::FileReadError,
            wordprocessor::readFileBytes(QStringLiteral("/dev/zero"), 1 << 20));
    }

    void cancelChangesNothing() {
        Pane p;
        p.editor->setPlainText(kKeptText);
        p.loadWith(std::nullopt);
        QCOMPARE(p.editor->toPlainText(), kKeptText);
        QVERIFY(p.nextOffered().isEmpty());
    }

    void dialogStartsAtTheLastChosenName() {
        QTemporaryDir dir;
        const QString first = writeFile(dir, QStringLiteral("first.txt"), "1");
        const QString second = writeFile(dir, QStringLiteral("second.txt"), "2");
        Pane p;
        QStringList answers{first, second};
        // Each call takes the next answer; a third Load would take from an empty list.
        p.chooser = [&](QWidget&, const QString&) {
            return std::optional<QString>(answers.takeFirst());
        };
        p.pane.Button7Click();
        p.pane.Button7Click();
        // The first Load is offered an empty name, and the second the file the first one chose.
        QCOMPARE(p.offered, (QStringList{QString(), first}));
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("2"));
    }

    void loadsReplaceTheDocumentWithoutLeaking() {
        QTemporaryDir dir;
        const QString rich = writeFile(dir, QStringLiteral("r.txt"), "{\\rtf1 a}");
        Pane p;
        p.loadWith(rich);
        QPointer<QTextDocument> loaded = p.editor->document();
        p.loadWith(rich);
        // The earlier document is deleted when the next load replaces it, which leaves the guarded
        // pointer null.
        QVERIFY(loaded.isNull());
        QCOMPARE(p.editor->document()->parent(), p.editor);
    }

    void blank() {
        QTemporaryDir dir;
        Pane p;
        QVERIFY(p.showActive());
        // On an editor that is already empty as well, without trouble.
        p.pane.Button10Click(); // on an empty editor
        QVERIFY(p.editor->toPlainText().isEmpty());

        // Text 36 pt and bold, so the checks after Blank can tell its formatting from the editor's
        // own.
        p.loadWith(writeFile(dir, QStringLiteral("big.txt"), "{\\rtf1\\fs72\\b big\\par}"));
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("big"));
        p.pane.Button10Click();
        QVERIFY(p.editor->toPlainText().isEmpty());
        QVERIFY(!p.editor->document()->isUndoAvailable());

        // What is typed next is in the editor's font, not the loaded text's.
        p.editor->setFocus();
        QTRY_VERIFY(p.editor->hasFocus());
        QTest::keyClicks(p.editor, QStringLiteral("t"));
        // Typed text must come out at the editor's 16 px and not bold, as it would if Blank had
        // kept the loaded formatting.
        const QTextCharFormat typed = formatAt(*p.editor->document(), 0);
        QCOMPARE(typed.font().pixelSize(), 16);
        QVERIFY(typed.fontWeight() != QFont::Bold);
    }

    // The real dialog: its settings, a typed name of an existing and of a
    // missing file, starting at the last name, and cancel.
    void throughTheRealDialog() {
        QTemporaryDir dir;
        const QString existing = writeFile(dir, QStringLiteral("a.txt"), "\x82\xA0");
        const QString missing = dir.filePath(QStringLiteral("nothing here.txt"));
        Pane p;
        QVERIFY(p.showActive());

        bool settingsOk = false;
        // Scheduled before the click, because Button7Click blocks in the modal dialog; the check
        // then runs inside it.
        whenDialogOpens([&](QFileDialog& d) {
            settingsOk =
                d.testOption(QFileDialog::DontUseNativeDialog) &&
                d.fileMode() == QFileDialog::AnyFile && d.acceptMode() == QFileDialog::AcceptOpen &&
                d.nameFilters() == QStringList{QStringLiteral("テキストファイル (*.txt)")} &&
                d.selectedNameFilter() == QStringLiteral("テキストファイル (*.txt)") && d.isModal();
            // With AnyFile, the dialog accepts a typed name whether or not the file exists; the
            // open failure comes later, in Load.
            typeIntoDialog(d, existing);
        });
        p.pane.Button7Click();
        QVERIFY(settingsOk);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("あ"));

        QString offeredName;
        whenDialogOpens([&](QFileDialog& d) {
            // The first selected file is the name the dialog starts with, which must be the one
            // chosen last time.
            offeredName = d.selectedFiles().value(0);
            typeIntoDialog(d, missing);
        });
        // The error of the missing file escapes Button7Click after the dialog has closed, and the
        // text loaded before it stays.
        QCOMPARE(errorOf([&] { p.pane.Button7Click(); }), cannotOpen(missing));
        QCOMPARE(offeredName, existing);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("あ"));

        QString offeredAgain;
        whenDialogOpens([&](QFileDialog& d) {
            offeredAgain = d.selectedFiles().value(0);
            // Rejecting is a cancel, and the editor keeps the text; yet the name offered was still
            // the missing file, as a failed load keeps it.
            d.reject();
        });
        p.pane.Button7Click();
        QCOMPARE(offeredAgain, missing);
        QCOMPARE(p.editor->toPlainText(), QStringLiteral("あ"));
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets, window activation and the real file
// dialog need.
QTEST_MAIN(WordProcessorPaneTest)
#include "WordProcessorPaneTest.moc"
