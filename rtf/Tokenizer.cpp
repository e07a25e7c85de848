#include "rtf/Tokenizer.h"

#include <algorithm>
#include <climits>

namespace rtf {
namespace {

// Free functions over the data and a position, local to this file, so that
// the compiler folds them into next(): a document is mostly one-byte tokens,
// and a call per step would cost more than the step.

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

unsigned char byteAt(std::string_view data, std::size_t i) {
    return static_cast<unsigned char>(data[i]);
}

Token ofKind(Token::Kind kind, unsigned char byte = 0) {
    Token token;
    token.kind = kind;
    token.byte = byte;
    return token;
}

Token controlWord(std::string_view data, std::size_t& pos) {
    const std::size_t nameStart = pos;
    while (pos < data.size() && isLetter(byteAt(data, pos))) {
        ++pos;
    }
    Token token = ofKind(Token::Kind::Word);
    token.text = data.substr(nameStart, pos - nameStart);
    long long parameter = 0;
    bool negative = false;
    // A minus counts only when a digit follows it, so a lone '-' stays in the data for the next
    // scan.
    if (pos + 1 < data.size() && byteAt(data, pos) == '-' && isDigit(byteAt(data, pos + 1))) {
        negative = true;
        ++pos;
    }
    while (pos < data.size() && isDigit(byteAt(data, pos))) {
        token.hasParameter = true;
        // Once the value reaches INT_MAX, further digits are read but not added, so the long long
        // cannot overflow; "\fs99999999999" ends with parameter INT_MAX.
        if (parameter < INT_MAX) {
            parameter = parameter * 10 + (byteAt(data, pos) - '0');
        }
        ++pos;
    }
    if (negative) {
        parameter = -parameter;
    }
    token.parameter = static_cast<int>(
        std::clamp(parameter, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
    if (pos < data.size() && byteAt(data, pos) == ' ') {
        ++pos; // the space that ends a word is part of it
    }
    if (token.text == "bin") {
        // Raw bytes follow whatever the destination; they may hold braces.
        const auto remaining = static_cast<long long>(data.size() - pos);
        // A negative count skips nothing, and one longer than the data stops at its end: \bin5
        // with 3 bytes left moves pos by 3.
        pos += static_cast<std::size_t>(std::clamp<long long>(token.parameter, 0, remaining));
    }
    return token;
}

// After a backslash that is not the data's last byte.
Token controlSequence(std::string_view data, std::size_t& pos) {
    const auto c = byteAt(data, pos);
    if (isLetter(c)) {
        return controlWord(data, pos);
    }
    ++pos;
    if (c != '\'') {
        return ofKind(Token::Kind::Symbol, c);
    }
    // "\'4z" gives a HexByte of 4 and leaves 'z' for the next scan; with no hex digit the result
    // is Nothing and the byte after the quote is scanned again.
    const int high = pos < data.size() ? hexValue(byteAt(data, pos)) : -1;
    if (high < 0) {
        return ofKind(Token::Kind::Nothing);
    }
    ++pos;
    const int low = pos < data.size() ? hexValue(byteAt(data, pos)) : -1;
    if (low < 0) {
        return ofKind(Token::Kind::HexByte, static_cast<unsigned char>(high));
    }
    ++pos;
    return ofKind(Token::Kind::HexByte, static_cast<unsigned char>(high * 16 + low));
}

Token plainText(std::string_view data, std::size_t& pos) {
    // The byte at pos is never a brace, backslash or control byte, so the run holds at least one
    // byte; it stops before any control byte, line ends included.
    std::size_t end = pos + 1;
    while (end < data.size()) {
        const auto d = byteAt(data, end);
        if (d == '{' || d == '}' || d == '\\' || d < 0x20) {
            break;
        }
        ++end;
    }
    Token token = ofKind(Token::Kind::Text);
    token.text = data.substr(pos, end - pos);
    pos = end;
    return token;
}

Token scan(std::string_view data, std::size_t& pos) {
    while (pos < data.size()) {
        const auto c = byteAt(data, pos);
        if (c == '{' || c == '}') {
            ++pos;
            return ofKind(c == '{' ? Token::Kind::GroupStart : Token::Kind::GroupEnd);
        }
        if (c == '\\') {
            ++pos;
            // A backslash as the data's last byte gives no token; the loop then ends and End is
            // returned.
            if (pos < data.size()) {
                return controlSequence(data, pos);
            }
        } else if (c == '\r' || c == '\n') {
            ++pos;
        } else if (c < 0x20) {
            ++pos;
            return ofKind(c == '\t' ? Token::Kind::Tab : Token::Kind::Nothing);
        } else {
            return plainText(data, pos);
        }
    }
    return ofKind(Token::Kind::End);
}

} // namespace

Token Tokenizer::next() {
    for (;;) {
        Token token = scan(data_, pos_);
        // A dropped token is replaced by scanning the next one.
        if (fallbackLeft_ == 0 || !dropAsFallback(token)) {
            return token;
        }
    }
}

bool Tokenizer::dropAsFallback(Token& token) {
    switch (token.kind) {
    case Token::Kind::GroupStart:
    case Token::Kind::GroupEnd:
    case Token::Kind::End:
        // A brace or the end of the data cuts the fallback short: the count is cleared and the
        // token kept.
        fallbackLeft_ = 0;
        return false;
    case Token::Kind::Nothing:
        // Nothing tokens are returned without using up the count.
        return false;
    case Token::Kind::Text: {
        // Text uses one unit per byte: with a count of 1, "?abc" comes back as "abc", while "?"
        // alone is dropped whole.
        const auto dropped = std::min(static_cast<std::size_t>(fallbackLeft_), token.text.size());
        fallbackLeft_ -= static_cast<int>(dropped);
        token.text.remove_prefix(dropped);
        return token.text.empty();
    }
    default:
        // Each other token, words and tabs included, is one unit and is dropped whole.
        --fallbackLeft_;
        return true;
    }
}

} // namespace rtf
