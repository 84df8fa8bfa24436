// A contacts file's bytes as text: UTF-16 of either byte order, UTF-8, or an 8-bit code page.
#pragma once

#include <string>
#include <string_view>

namespace contacts {

enum class TextForm {
    Utf8,    // as written, or converted from UTF-16: a declared CHARSET no longer applies
    Legacy,  // not UTF-8: bytes of the code page a value declares, else of Windows-1252
};

struct FileText {
    std::string text;  // without a byte-order mark
    TextForm form = TextForm::Utf8;
    bool unicode = false;  // the file was UTF-16 or had a byte-order mark
};

// UTF-16 by its byte-order mark, or without one by its shape (ASCII text has a zero byte in
// every other place), becomes UTF-8; UTF-8 (ReadsAsUtf8) loses its mark; anything else is
// Legacy.
FileText ReadText(std::string_view bytes);

// Legacy text in UTF-8, read as Windows-1252; UTF-8 as it is.
std::string Utf8Of(const FileText& file);

}  // namespace contacts
