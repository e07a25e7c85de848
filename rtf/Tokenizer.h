#pragma once
// The lexical layer of the reader: braces, control words with their
// parameters, control symbols, \'hh bytes and runs of plain text, in reading
// order, each token a view into the document. It gives no word a meaning,
// except where the meaning decides what the next tokens are: the raw bytes
// of \binN belong to the word, and the fallback text after \uN is dropped
// here (see skipFallback).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

struct Token {
    enum class Kind : std::uint8_t {
        GroupStart, // {
        GroupEnd,   // }
        Word,       // a control word: `text` is its name; \bin's data is already passed
        Symbol,     // a control symbol, \ and one character that is no letter: `byte`
        HexByte,    // \'hh: `byte`
        Text,       // plain bytes, none of them a brace, a backslash or below 0x20: `text`
        Tab,        // a raw tab
        // No text and no control: a raw byte below 0x20 other than a tab or a
        // line end, or \' without hex digits. A token all the same: a \*
        // after one is not the first word of its group.
        Nothing,
        End, // the data is used up; every later call gives End again
    };
    Kind kind = Kind::End;
    unsigned char byte = 0;
    bool hasParameter = false;
    int parameter = 0; // a word's numeric parameter, clamped to int; 0 when it has none
    std::string_view text;
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view data) : data_(data) {}

    // The next token. Raw CR and LF are no token: writers wrap lines anywhere.
    Token next();

    // Drops the fallback text of the \uN just read: the next `units` tokens,
    // where a control word (with its \bin data), a control symbol, a \'hh, a
    // tab and each byte of plain text count one, and Nothing counts none. A
    // brace ends the fallback early. The count is in tokens, which only this
    // layer sees, so the skipping lives here; the interpreter, which keeps
    // \ucN with its group, tells how many.
    void skipFallback(int units) { fallbackLeft_ = units; }

private:
    // Takes what the fallback still owns of `token`; true when nothing of it
    // is left to give out.
    bool dropAsFallback(Token& token);

    std::string_view data_;
    std::size_t pos_ = 0;
    int fallbackLeft_ = 0;
};

} // namespace rtf
