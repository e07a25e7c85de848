// Times Load on a 10 MB CP932 text and a 5 MB RTF file, both made here, as a
// learner sees it: from choosing the file until its start is shown in the
// editor. Targets: either shown within 0.3 s. Beside them, for scale,
// QTextEdit::setPlainText of the same text already decoded, and the time
// until the whole document is laid out. Each run starts from an empty
// editor, so that deleting the document shown before is not counted. Run it
// on the offscreen platform in the harness's session:
//   python3 tests/harness serve --display none -- env QT_QPA_PLATFORM=offscreen bench_wordprocessor
#include "bench/BenchFigure.h"
#include "platform/text/PlainText.h"
#include "ui/wordprocessor/FileLoading.h"
#include "ui/wordprocessor/RichEdit.h"
#include "ui/wordprocessor/RtfToDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The best of a few runs: what the code can reach, not the machine's noise.
// `prepare` runs before each, untimed.
double bestSeconds(int runs, const std::function<void()>& step,
                   const std::function<void()>& prepare = [] {}) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = Clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

std::string toCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("no CP932 encoder");
    }
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error("sample not encodable in CP932");
    }
    out.resize(out.size() - outLeft);
    return out;
}

const std::string kLine =
    "タッチタイピングの練習をしましょう。Touch typing 123 ｶﾀｶﾅ 表示ソフト①\r\n";

std::string makeText(std::size_t bytes) {
    const std::string line = toCp932(kLine);
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes) {
        text += line;
    }
    return text;
}

// CP932 text with every non-ASCII byte written as \'hh, the way word
// processors write it.
std::string rtfEscaped(const std::string& utf8) {
    std::string escaped;
    for (const char c : toCp932(utf8)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 && c != '\\' && c != '{' && c != '}') {
            escaped += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\'%02x", b);
            escaped += hex;
        }
    }
    return escaped;
}

// Where the UTF-8 text's character nearest to `at` bytes begins.
std::size_t characterStart(const std::string& utf8, std::size_t at) {
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return at;
}

// Paragraphs of the same line with a format change over its middle third.
// The line is cut between characters, never inside one: a double-byte
// character whose two bytes fall on either side of a group's brace is no
// character at all.
std::string makeRtf(std::size_t bytes) {
    const std::string line = kLine.substr(0, kLine.size() - 2);
    const std::size_t first = characterStart(line, line.size() / 3);
    const std::size_t second = characterStart(line, 2 * line.size() / 3);
    const std::string head = rtfEscaped(line.substr(0, first));
    const std::string middle = rtfEscaped(line.substr(first, second - first));
    const std::string tail = rtfEscaped(line.substr(second));
    const std::string wraps[] = {"{\\b ", "{\\i ", "{\\cf1 ", "{\\fs28 ", "{\\ul "};
    std::string rtf = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 Gothic;}}"
                      "{\\colortbl;\\red200\\green0\\blue0;}\\pard\\fs24\r\n";
    std::size_t n = 0;
    while (rtf.size() < bytes) {
        rtf += head + wraps[n++ % 5] + middle + "}" + tail + "\\par\r\n";
    }
    return rtf + "}";
}

void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw std::runtime_error("cannot write the sample");
    }
}

// Until the editor has painted the text's start, as on screen. The editor
// lays the rest out in steps while the program goes on.
void settle(TRichEdit& editor) {
    QApplication::processEvents();
    (void)editor.viewport()->grab();
}

// Until the whole document is laid out.
void layOutFully(TRichEdit& editor) {
    settle(editor);
    (void)editor.document()->documentLayout()->documentSize();
}

struct Timing {
    double shown;   // until the start of the text is painted
    double laidOut; // until the whole document is laid out
};

constexpr int kRuns = 3;

Timing timeBoth(TRichEdit& editor, const std::function<void()>& fill) {
    // The document shown before goes first, untimed.
    const auto empty = [&] {
        editor.replaceDocument(std::make_unique<QTextDocument>());
        settle(editor);
    };
    return {bestSeconds(
                kRuns,
                [&] {
                    fill();
                    settle(editor);
                },
                empty),
            bestSeconds(
                kRuns,
                [&] {
                    fill();
                    layOutFully(editor);
                },
                empty)};
}

constexpr double kShownTarget = 0.3; // seconds from choosing the file

void printCase(const std::string& title, const char* load, const Timing& ours, const char* plain,
               const Timing& base) {
    std::printf("\n%-46s %10s %10s\n", title.c_str(), "shown", "laid out");
    std::printf("  %-44s %9.3fs %9.3fs   (target: shown within %.1f s: %s)\n", load, ours.shown,
                ours.laidOut, kShownTarget, ours.shown <= kShownTarget ? "met" : "MISSED");
    std::printf("  %-44s %9.3fs %9.3fs\n", plain, base.shown, base.laidOut);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TRichEdit editor;
    editor.resize(547, 375);
    editor.show();

    const QString textPath = dir.filePath(QStringLiteral("big.txt"));
    const std::string textBytes = makeText(10'000'000);
    writeFile(textPath, textBytes);
    const QString decodedText = QString::fromStdString(platform::decodePlainText(textBytes));
    const QString rtfPath = dir.filePath(QStringLiteral("big.rtf"));
    const std::string rtfBytes = makeRtf(5'000'000);
    writeFile(rtfPath, rtfBytes);
    const QString rtfText = wordprocessor::documentFromRtf(rtfBytes)->toPlainText();
    // A sample the reader reads wrongly would time something else.
    const QString firstLine = rtfText.section(QChar(u'\n'), 0, 0);
    const QString written = QString::fromStdString(kLine.substr(0, kLine.size() - 2));
    if (firstLine != written) {
        std::printf("the sample RTF reads back as \"%s\", not \"%s\"\n", qPrintable(firstLine),
                    qPrintable(written));
        return 1;
    }

    std::printf("best of %d runs; the editor is %dx%d on the %s platform\n", kRuns, editor.width(),
                editor.height(), qPrintable(QGuiApplication::platformName()));
    std::printf("  %-44s %9.3fs\n", "decode 10 MB CP932 to UTF-8 (iconv)",
                bestSeconds(kRuns, [&] { (void)platform::decodePlainText(textBytes); }));
    // Each document read is deleted before the next read, untimed.
    std::unique_ptr<QTextDocument> detached;
    std::printf("  %-44s %9.3fs\n", "read 5 MB RTF into a detached document",
                bestSeconds(
                    kRuns, [&] { detached = wordprocessor::documentFromRtf(rtfBytes); },
                    [&] { detached.reset(); }));
    detached.reset();

    const Timing textLoad =
        timeBoth(editor, [&] { editor.replaceDocument(wordprocessor::loadDocument(textPath)); });
    const Timing textPlain = timeBoth(editor, [&] { editor.setPlainText(decodedText); });
    printCase("10 MB CP932 text", "Load (read, decode, build, swap)", textLoad,
              "QTextEdit::setPlainText, already decoded", textPlain);

    const Timing rtfLoad =
        timeBoth(editor, [&] { editor.replaceDocument(wordprocessor::loadDocument(rtfPath)); });
    const Timing rtfPlain = timeBoth(editor, [&] { editor.setPlainText(rtfText); });
    printCase("5 MB RTF (" + std::to_string(rtfText.size() / 1000) + "k characters)",
              "Load (read, parse, build, swap)", rtfLoad, "QTextEdit::setPlainText of its text",
              rtfPlain);
    std::printf("\n");

    bench::printFigure("load 10 MB CP932 text, until shown", textLoad.shown, "s", "<= 0.3 s");
    bench::printFigure("load 10 MB CP932 text, fully laid out", textLoad.laidOut, "s", "");
    bench::printFigure("load 5 MB RTF, until shown", rtfLoad.shown, "s", "<= 0.3 s");
    bench::printFigure("load 5 MB RTF, fully laid out", rtfLoad.laidOut, "s", "");
    return 0;
}
