#include "ReferenceList.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>

namespace reference {
namespace {

// All of bytes through iconv in one go; each byte it cannot take becomes U+FFFD.
std::u16string ReadCp932(std::string_view bytes) {
    static const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::u16string text(bytes.size() + 1, u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(text.data());
    std::size_t outLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) std::abort();  // CP932 never gives more characters than bytes
        *reinterpret_cast<char16_t*>(out) = u'\uFFFD';
        out += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++in;
        --inLeft;
    }
    text.resize(static_cast<std::size_t>(out - reinterpret_cast<char*>(text.data())) /
                sizeof(char16_t));
    return text;
}

// One UTF-8 character at bytes[at]: its code point and length, or nothing
// when the bytes there are not a valid, shortest, non-surrogate encoding.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return std::pair{char32_t(first), std::size_t(1)};
    std::size_t length;
    char32_t code, lowest;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1F, lowest = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, code = first & 0x0F, lowest = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07, lowest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > bytes.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::pair{code, length};
}

struct Utf8Reading {
    std::u16string text;
    bool valid = true;
    bool japanese = false;
};

Utf8Reading ReadUtf8(std::string_view bytes) {
    Utf8Reading reading;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto character = Utf8At(bytes, at);
        if (!character) {
            reading.valid = false;
            reading.text += u'\uFFFD';
            ++at;
            continue;
        }
        const char32_t c = character->first;
        at += character->second;
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
            (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
            (c >= 0x20000 && c <= 0x2FFFF)) {
            reading.japanese = true;
        }
        if (c < 0x10000) {
            reading.text += static_cast<char16_t>(c);
        } else {
            reading.text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            reading.text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return reading;
}

std::u16string Text(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ReadUtf8(bytes.substr(3)).text;
    Utf8Reading utf8 = ReadUtf8(bytes);
    if (!utf8.valid) return ReadCp932(bytes);
    if (utf8.japanese) return utf8.text;
    // CP932 decodes no byte to U+FFFD, so one in its reading marks an invalid byte.
    std::u16string cp932 = ReadCp932(bytes);
    return cp932.find(u'\uFFFD') == std::u16string::npos ? cp932 : utf8.text;
}

std::vector<std::u16string> Records(const std::u16string& text) {
    std::vector<std::u16string> records;
    const std::u16string ends = u",\r\n";
    std::size_t at = 0;
    bool afterComma = false;
    for (;;) {
        const std::u16string skipped = afterComma ? u" \t" : u" \t\r\n";
        at = text.find_first_not_of(skipped, at);
        if (at == std::u16string::npos) break;
        std::u16string record;
        if (text[at] == u'"') {
            const std::size_t close = text.find(u'"', at + 1);
            record = text.substr(at + 1, close == std::u16string::npos ? close : close - at - 1);
            at = close == std::u16string::npos ? text.size() : close + 1;
            at = std::min(text.find_first_of(ends, at), text.size());
        } else {
            const std::size_t end = std::min(text.find_first_of(ends, at), text.size());
            record = text.substr(at, end - at);
            record.erase(record.find_last_not_of(u" \t") + 1);
            at = end;
        }
        records.push_back(record);
        afterComma = at < text.size() && text[at] == u',';
        if (afterComma) ++at;
    }
    return records;
}

}  // namespace

LoadedList Load(std::string_view bytes) {
    const std::vector<std::u16string> records = Records(Text(bytes));
    LoadedList list;
    if (records.empty()) {
        list.error = "empty";
        return list;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].size() > 255) {
            list.error = "overflow";
            return list;
        }
        if (i == 13) {
            list.error = "subscript";
            return list;
        }
        if (i == 0) {
            list.title = records[i];
        } else {
            list.entries.push_back(records[i]);
        }
    }
    return list;
}

std::vector<std::u16string> Matcher::LiveFor(const std::u16string& typed) const {
    std::vector<std::u16string> live;
    for (const std::u16string& entry : entries_) {
        if (entry.size() > typed.size() && entry.ends_with(typed)) live.push_back(entry);
    }
    return live;
}

Matcher::Outcome Matcher::Key(int key) {
    const auto restart = [this](Outcome outcome) {
        typed_.clear();
        return outcome;
    };
    if (key < '0' || key > '9') return restart({Outcome::Miss, u""});
    const std::u16string typed = static_cast<char16_t>(key) + typed_;
    const std::vector<std::u16string> live = LiveFor(typed);
    for (const std::u16string& entry : live) {
        if (entry[entry.size() - typed.size() - 1] == u' ') {
            return restart({Outcome::Win, entry.substr(0, 2)});
        }
    }
    if (live.empty()) return restart({Outcome::Miss, u""});
    typed_ = typed;
    return {Outcome::Partial, u""};
}

}  // namespace reference
