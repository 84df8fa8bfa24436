// Telling a file's encoding: byte-order marks, the shape of UTF-16, well-formed UTF-8.
#include "file_text.h"

#include <algorithm>

#include "code_page.h"

namespace contacts {
namespace {

enum class Order { None, Little, Big };

// Without a mark: in the first bytes, most units have a zero byte on one side only.
Order Utf16Shape(std::string_view bytes)
{
    size_t units = std::min<size_t>(bytes.size(), 1024) / 2;
    if (units < 2)
        return Order::None;
    size_t zeroHigh = 0, zeroLow = 0;
    for (size_t i = 0; i < units; ++i) {
        bool first = bytes[2 * i] == '\0', second = bytes[2 * i + 1] == '\0';
        zeroHigh += second && !first;
        zeroLow += first && !second;
    }
    if (zeroHigh * 10 >= units * 6 && zeroLow * 10 <= units)
        return Order::Little;
    if (zeroLow * 10 >= units * 6 && zeroHigh * 10 <= units)
        return Order::Big;
    return Order::None;
}

std::string Utf16ToUtf8(std::string_view bytes, Order order)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return order == Order::Little ? char32_t(b) << 8 | a : char32_t(a) << 8 | b;
    };
    size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        char32_t c = unit(2 * i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            char32_t low = unit(2 * i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate is no character: the mapping makes it '?' and says so.
        AppendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
    }
    return out;
}

}  // namespace

FileText ReadText(std::string_view bytes)
{
    FileText file;
    Order order = Order::None;
    if (bytes.substr(0, 2) == "\xFF\xFE")
        order = Order::Little, bytes.remove_prefix(2);
    else if (bytes.substr(0, 2) == "\xFE\xFF")
        order = Order::Big, bytes.remove_prefix(2);
    else
        order = Utf16Shape(bytes);
    if (order != Order::None) {
        file.text = Utf16ToUtf8(bytes, order);
        file.unicode = true;
        return file;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        file.unicode = true;
    }
    file.text.assign(bytes);
    // A file marked as UTF-8 is UTF-8: a bad byte in it is a fault, not another code page.
    file.form = file.unicode || ReadsAsUtf8(bytes) ? TextForm::Utf8 : TextForm::Legacy;
    return file;
}

std::string Utf8Of(const FileText& file)
{
    return file.form == TextForm::Legacy ? AnsiToUtf8(file.text) : file.text;
}

}  // namespace contacts
