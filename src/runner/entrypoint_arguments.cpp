/*
 * Turns the process's launch arguments into Qt strings, leaving out the program's own path.
 * fromUtf16() converts each UTF-16 argument to UTF-8 first, while fromArgv() checks bytes that
 * should already be UTF-8. Both keep an invalid argument as an empty entry, so the positions of
 * the others do not shift.
 */
#include "runner/entrypoint_arguments.h"

#include <QString>

namespace EntrypointArguments {

namespace {

// Writes one code point as one to four bytes, with six bits in each continuation byte: 0x20AC
// becomes E2 82 AC. Surrogates are not checked here, so the caller must have combined or refused
// them.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the sequence a lead byte opens and the smallest code point it
// may carry (anything below is an overlong form); 0 for a byte that cannot lead.
struct Utf8Lead {
    int length;
    char32_t minimum;
    // The lead byte's payload, which becomes the top bits of the code point.
    char32_t bits;
};

Utf8Lead utf8Lead(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, byte};
    }
    if ((byte & 0xE0) == 0xC0) {
        return {2, 0x80, char32_t(byte & 0x1F)};
    }
    if ((byte & 0xF0) == 0xE0) {
        return {3, 0x800, char32_t(byte & 0x0F)};
    }
    if ((byte & 0xF8) == 0xF0) {
        return {4, 0x10000, char32_t(byte & 0x07)};
    }
    return {0, 0, 0};
}

QString argumentText(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // A lone unit takes at most three bytes and a surrogate pair four, so this is enough for the
    // whole text.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isLowSurrogate(unit)) {
            return {};
        }
        if (!isHighSurrogate(unit)) {
            appendUtf8(out, unit);
            continue;
        }
        if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) {
            return {};
        }
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        const char32_t code =
            0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        appendUtf8(out, code);
        ++i;
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[i]));
        // Checking the length before reading on keeps a sequence cut off at the end from being
        // read past the buffer.
        if (lead.length == 0 || i + std::size_t(lead.length) > bytes.size()) {
            return false;
        }
        char32_t code = lead.bits;
        for (int k = 1; k < lead.length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80, so it is refused as overlong.
        if (code < lead.minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += std::size_t(lead.length);
    }
    return true;
}

QStringList fromUtf16(const std::vector<std::u16string>& commandLine) {
    QStringList arguments;
    for (std::size_t i = 1; i < commandLine.size(); ++i) {
        arguments.append(argumentText(utf16ToUtf8(commandLine[i])));
    }
    return arguments;
}

QStringList fromArgv(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view bytes(argv[i]);
        arguments.append(isValidUtf8(bytes) ? argumentText(std::string(bytes)) : QString());
    }
    return arguments;
}

}  // namespace EntrypointArguments
