/*
 * Reads a file into memory under a byte limit and turns it into a text document: rich text when it
 * parses as RTF, otherwise decoded plain text. A file that cannot be opened, or is a directory,
 * raises FileOpenError; one that is too large, fails to read or cannot be decoded raises
 * FileReadError, each with a fixed message.
 */
#include "ui/wordprocessor/FileLoading.h"

#include "platform/inputmethod/OwnedFd.h"
#include "platform/text/PlainText.h"
#include "ui/wordprocessor/RtfToDocument.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace wordprocessor {
namespace {

constexpr std::string_view kCannotOpen = "ﾌｧｲﾙ %s は開けません";
constexpr std::string_view kStreamReadFailed = "ｽﾄﾘｰﾑからの読み込みに失敗しました";
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

std::string cannotOpenMessage(const QString& fileName) {
    std::string message(kCannotOpen);
    // The template holds exactly one %s, so find cannot miss here.
    message.replace(message.find("%s"), 2, fileName.toStdString());
    return message;
}

} // namespace

std::string readFileBytes(const QString& fileName, std::size_t limit) {
    const QByteArray path = QFile::encodeName(fileName);
    // O_NONBLOCK: opening or reading a FIFO must not hang the window.
    const platform::OwnedFd file(
        ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) {
        throw FileOpenError(cannotOpenMessage(fileName));
    }
    const int fd = file.get();
    struct stat info {};
    // A directory opens read-only without error, so it is rejected here with the same message as a
    // failed open.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        throw FileOpenError(cannotOpenMessage(fileName));
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<std::size_t>(info.st_size) > limit) {
        throw FileReadError(std::string(kStreamReadFailed));
    }
    std::string bytes;
    if (regular) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    // The size seen by fstat is a hint only: files grow, and /proc or device
    // files report none, so reading stops at the limit whatever it said.
    while (true) {
        const std::size_t used = bytes.size();
        // At most one byte past the limit is ever requested, so one extra byte proves the file too
        // large: with limit 10 and nothing read yet, up to 11 bytes are asked for.
        const std::size_t want = std::min(kChunkBytes, limit + 1 - used);
        bytes.resize(used + want);
        const ssize_t got = ::read(fd, bytes.data() + used, want);
        if (got < 0) {
            if (errno == EINTR) {
                // The buffer was grown before the read; shrinking it back keeps only the bytes
                // actually read before retrying.
                bytes.resize(used);
                continue;
            }
            throw FileReadError(std::string(kStreamReadFailed));
        }
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
        if (bytes.size() > limit) {
            throw FileReadError(std::string(kStreamReadFailed));
        }
    }
    return bytes;
}

std::unique_ptr<QTextDocument> loadDocument(const QString& fileName) {
    const std::string bytes = readFileBytes(fileName);
    try {
        // A null document means the bytes are not RTF, so they fall through to plain-text
        // decoding.
        if (auto document = documentFromRtf(bytes)) {
            return document;
        }
    } catch (const platform::TextDecodingError&) {
        // Rich text that cannot be decoded is read once more as plain text.
    }
    std::string text;
    try {
        text = platform::decodePlainText(bytes);
    } catch (const platform::TextDecodingError&) {
        throw FileReadError(std::string(kStreamReadFailed));
    }
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setPlainText(QString::fromStdString(text));
    return document;
}

} // namespace wordprocessor
