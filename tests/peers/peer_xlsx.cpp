/*
 * Writes a one-sheet workbook from rows of text and reads a worksheet of an uploaded workbook back
 * into such rows. Writing builds the XML parts and packs them uncompressed into a ZIP. Reading
 * goes the other way: the archive is unpacked into a map of parts, the shared strings are
 * collected, and then rows and cells are found by searching the XML text for tags, not with a full
 * parser. Input found to be damaged gives nothing instead of a partial sheet. The inflating step
 * is also offered on its own, and there a stream cut short still returns what it held.
 */
#include "peers/peer_xlsx.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

constexpr uint32_t kXlsxLocalSignature = 0x04034b50;
constexpr uint32_t kXlsxCentralSignature = 0x02014b50;
constexpr uint32_t kXlsxEndSignature = 0x06054b50;
// An uploaded part larger than this is refused rather than inflated.
constexpr uint32_t kXlsxLargestPart = 32u * 1024u * 1024u;

void xlsxPut16(std::string& out, uint32_t value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// Low half first, and each half low byte first, as ZIP wants its numbers: 0x04034b50 comes out as
// the bytes 50 4b 03 04.
void xlsxPut32(std::string& out, uint32_t value) {
    xlsxPut16(out, value & 0xffff);
    xlsxPut16(out, value >> 16);
}

// Reads a little-endian number by starting at its highest byte, so 50 4b gives 0x4b50. There is no
// bounds check here: the caller must know that `at + width` lies within the bytes. The cast keeps
// bytes above 0x7f from being sign-extended.
uint32_t xlsxGet(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
    }
    return value;
}

// The quote is escaped too because the sheet's name is placed inside an attribute.
std::string xlsxEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Letters count without a zero digit, hence the minus one before each division. Column 27 starts
// as n = 28: 27 % 26 gives 'B', then n = 27 / 26 = 1 gives 'A' in front of it, so "AB".
std::string xlsxColumnName(size_t column) {
    std::string letters;
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    }
    return letters;
}

// A ZIP of stored (uncompressed) entries, in the given order.
std::string xlsxZipStored(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out;
    std::string central;
    for (const auto& [name, data] : entries) {
        const auto crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()),
                                        uInt(data.size())));
        // Taken before the entry's local header is written, since the directory must point at the
        // header's first byte.
        const auto offset = uint32_t(out.size());
        xlsxPut32(out, kXlsxLocalSignature);
        for (const uint32_t field : {20u, 0x0800u, 0u, 0u, 0x21u}) {  // version, UTF-8, stored, 00:00, 1980-01-01
            xlsxPut16(out, field);
        }
        xlsxPut32(out, crc);
        // The packed and the plain size, equal because the data is stored as it is. The directory
        // entry below repeats both.
        xlsxPut32(out, uint32_t(data.size()));
        xlsxPut32(out, uint32_t(data.size()));
        xlsxPut16(out, uint32_t(name.size()));
        xlsxPut16(out, 0);
        out += name;
        out += data;

        xlsxPut32(central, kXlsxCentralSignature);
        for (const uint32_t field : {20u, 20u, 0x0800u, 0u, 0u, 0x21u}) {
            xlsxPut16(central, field);
        }
        xlsxPut32(central, crc);
        xlsxPut32(central, uint32_t(data.size()));
        xlsxPut32(central, uint32_t(data.size()));
        xlsxPut16(central, uint32_t(name.size()));
        for (int i = 0; i < 4; ++i) {
            xlsxPut16(central, 0);  // extra, comment, disk, internal attributes
        }
        xlsxPut32(central, 0);
        xlsxPut32(central, offset);
        central += name;
    }
    // The end record needs the place where the directory begins, so this is read before the
    // directory is appended.
    const auto centralOffset = uint32_t(out.size());
    out += central;
    xlsxPut32(out, kXlsxEndSignature);
    xlsxPut16(out, 0);
    xlsxPut16(out, 0);
    xlsxPut16(out, uint32_t(entries.size()));
    xlsxPut16(out, uint32_t(entries.size()));
    xlsxPut32(out, uint32_t(central.size()));
    xlsxPut32(out, centralOffset);
    xlsxPut16(out, 0);
    return out;
}

// Every entry of the archive by name; nothing when it does not read as a ZIP.
std::optional<std::map<std::string, std::string>> xlsxUnzip(const std::string& bytes) {
    // An end record alone takes 22 bytes; anything shorter would make the subtractions below wrap
    // around.
    if (bytes.size() < 22) {
        return std::nullopt;
    }
    size_t end = std::string::npos;
    // The end record may be followed by a comment of up to 65535 bytes, so the search runs
    // backwards over that range only. For 100000 bytes it starts at 99978 and gives up after
    // 34443.
    const size_t lowest = bytes.size() > 22 + 0xffff ? bytes.size() - 22 - 0xffff : 0;
    for (size_t at = bytes.size() - 22;; --at) {
        if (xlsxGet(bytes, at, 4) == kXlsxEndSignature) {
            end = at;
            break;
        }
        // Tested before the loop steps down, because `at` is unsigned and would wrap below zero.
        if (at == lowest) {
            return std::nullopt;
        }
    }
    const uint32_t count = xlsxGet(bytes, end + 10, 2);
    size_t at = xlsxGet(bytes, end + 16, 4);
    std::map<std::string, std::string> entries;
    for (uint32_t i = 0; i < count; ++i) {
        // 46 is the fixed part of a directory entry. It must fit before any field is read, as
        // xlsxGet does not check.
        if (at + 46 > bytes.size() || xlsxGet(bytes, at, 4) != kXlsxCentralSignature) {
            return std::nullopt;
        }
        const uint32_t method = xlsxGet(bytes, at + 10, 2);
        // Sizes come from the directory and not from the local header, where an archive written as
        // a stream may hold zeros and put the sizes after the data.
        const uint32_t packedSize = xlsxGet(bytes, at + 20, 4);
        const uint32_t size = xlsxGet(bytes, at + 24, 4);
        const uint32_t nameLength = xlsxGet(bytes, at + 28, 2);
        const uint32_t skip = xlsxGet(bytes, at + 30, 2) + xlsxGet(bytes, at + 32, 2);
        const size_t local = xlsxGet(bytes, at + 42, 4);
        if (at + 46 + nameLength > bytes.size() || local + 30 > bytes.size() ||
            xlsxGet(bytes, local, 4) != kXlsxLocalSignature) {
            return std::nullopt;
        }
        const std::string name = bytes.substr(at + 46, nameLength);
        // The name and extra lengths are read again from the local header, because its extra field
        // may differ in length from the one in the directory.
        const size_t data = local + 30 + xlsxGet(bytes, local + 26, 2) + xlsxGet(bytes, local + 28, 2);
        if (data + packedSize > bytes.size()) {
            return std::nullopt;
        }
        const std::string packed = bytes.substr(data, packedSize);
        if (method == 0) {
            entries[name] = packed;
        } else if (method == 8) {
            // Negative window bits mean raw deflate, as ZIP stores it without a zlib header. The
            // declared size doubles as the inflating limit, so an entry that unpacks to more than
            // it declares is refused, and the test below refuses one that is short or cut off.
            std::optional<PeerInflated> plain =
                size > kXlsxLargestPart ? std::nullopt : peerInflate(packed, -MAX_WBITS, size);
            if (!plain || !plain->whole || plain->bytes.size() != size) {
                return std::nullopt;
            }
            entries[name] = std::move(plain->bytes);
        } else {
            return std::nullopt;
        }
        at += 46 + nameLength + skip;
    }
    return entries;
}

// Picks one to four bytes by the size of the code point. For 0x20AC the three-byte branch gives
// e2, then 82, then ac.
void xlsxAppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

// Goes through the text once, so a decoded '&' is not read again: "&amp;lt;" becomes "&lt;" and
// not "<". An '&' with no ';' after it and an unknown entity are kept as written.
std::string xlsxUnescape(const std::string& text) {
    static const std::map<std::string, char> named{
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string::npos;
        if (semicolon == std::string::npos) {
            out += text[i];
            continue;
        }
        const std::string entity = text.substr(i + 1, semicolon - i - 1);
        if (const auto found = named.find(entity); found != named.end()) {
            out += found->second;
        } else if (entity.size() > 1 && entity[0] == '#') {
            // "&#x41;" is read in base 16 and "&#65;" in base 10; both give 'A'.
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            xlsxAppendUtf8(out, uint32_t(std::stoul(entity.substr(hex ? 2 : 1), nullptr,
                                                    hex ? 16 : 10)));
        } else {
            out += text.substr(i, semicolon - i + 1);
        }
        // The loop's own step then moves past the semicolon.
        i = semicolon;
    }
    return out;
}

// The texts of every <t> element in `xml`, joined.
std::string xlsxTexts(const std::string& xml) {
    std::string out;
    for (size_t at = xml.find("<t"); at != std::string::npos; at = xml.find("<t", at + 1)) {
        const char next = at + 2 < xml.size() ? xml[at + 2] : '\0';
        // Keeps longer tag names that begin with t from counting as a text. The space admits a tag
        // with attributes, such as xml:space="preserve". Since each match is joined, rich text
        // split into the runs "Ab" and "c" reads as "Abc".
        if (next != '>' && next != ' ') {
            continue;
        }
        const size_t open = xml.find('>', at);
        if (open == std::string::npos || xml[open - 1] == '/') {
            continue;
        }
        const size_t close = xml.find("</t>", open);
        if (close == std::string::npos) {
            break;
        }
        out += xlsxUnescape(xml.substr(open + 1, close - open - 1));
    }
    return out;
}

std::optional<std::string> xlsxAttribute(const std::string& tag, const std::string& name) {
    // The leading space makes the whole name match, so looking for r does not stop at an attribute
    // that merely ends in r. The value is returned with its entities undecoded.
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const size_t close = tag.find('"', at + key.size());
    return close == std::string::npos ? std::nullopt
                                      : std::optional(tag.substr(at + key.size(),
                                                                 close - at - key.size()));
}

// The zero-based column of an A1 reference ("C7" is 2).
std::optional<size_t> xlsxColumnOf(const std::string& reference) {
    size_t column = 0;
    size_t letters = 0;
    while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z') {
        // Each letter is a base-26 digit from 1 to 26: "AB" gives 1 * 26 + 2 = 28, which is the
        // zero-based column 27. Columns past 16384, the format's last one (XFD), are refused,
        // which also bounds how far a row can be widened.
        column = column * 26 + size_t(reference[letters] - 'A' + 1);
        ++letters;
    }
    return letters == 0 || column > 16384 ? std::nullopt : std::optional(column - 1);
}

std::vector<std::string> xlsxSharedStrings(const std::string& xml) {
    std::vector<std::string> strings;
    for (size_t at = xml.find("<si"); at != std::string::npos; at = xml.find("<si", at + 1)) {
        const size_t close = xml.find("</si>", at);
        const size_t selfClosed = xml.find("/>", at);
        // Holds when the element's own tag ends in "/>", not when a tag inside it does. Such an
        // empty entry still has to take its place in the list, because cells refer to strings by
        // position and the later ones would otherwise shift.
        if (selfClosed != std::string::npos && selfClosed < xml.find('>', at) + 1 &&
            (close == std::string::npos || selfClosed < close)) {
            strings.emplace_back();
            continue;
        }
        if (close == std::string::npos) {
            break;
        }
        strings.push_back(xlsxTexts(xml.substr(at, close - at)));
    }
    return strings;
}

}  // namespace

// The window bits choose the wrapping, following zlib's convention: negative for raw deflate,
// positive for a zlib header, 16 more for gzip. Gives nothing for corrupt data or for output past
// the limit; `whole` tells a finished stream from one cut short.
std::optional<PeerInflated> peerInflate(std::string_view packed, int windowBits,
                                        std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    PeerInflated out;
    char buffer[16384];
    int result = Z_OK;
    // One byte past the limit tells a stream that is too large.
    while (result == Z_OK && out.bytes.size() <= limit) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        // With a limit of 10 the first round has room for 11 bytes. A stream of exactly 10 ends
        // inside the limit, while a longer one fills the eleventh and is refused below. The loop
        // condition keeps this room at one byte or more.
        stream.avail_out = uInt(std::min(sizeof buffer, limit + 1 - out.bytes.size()));
        const uInt room = stream.avail_out;
        result = inflate(&stream, Z_NO_FLUSH);
        out.bytes.append(buffer, room - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            break;  // a stream cut short still shows what it held
        }
    }
    // Reached on every way out of the loop, so zlib's state is released before the result is
    // judged.
    inflateEnd(&stream);
    if (out.bytes.size() > limit || (result != Z_STREAM_END && result != Z_BUF_ERROR)) {
        return std::nullopt;
    }
    out.whole = result == Z_STREAM_END;
    return out;
}

namespace PeerXlsx {

// Every value is written as inline text, so numbers stay text and no shared strings part is
// needed. The parts refer to each other by path and id: a renamed part must also change in the
// content types and in the relationship that targets it.
std::string write(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows) {
    const std::string declaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string relNs = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string docRel =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheet = declaration + "<worksheet xmlns=\"" + mainNs + "\"><sheetData>";
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string number = std::to_string(r + 1);
        sheet += "<row r=\"" + number + "\">";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            sheet += "<c r=\"" + xlsxColumnName(c) + number + "\" t=\"inlineStr\"><is><t>" +
                     xlsxEscape(rows[r][c]) + "</t></is></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    return xlsxZipStored({
        {"[Content_Types].xml",
         declaration +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", declaration + "<Relationships xmlns=\"" + relNs +
                            "\"><Relationship Id=\"rId1\" Type=\"" + docRel +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", declaration + "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" +
                                docRel + "\"><sheets><sheet name=\"" + xlsxEscape(sheetName) +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         declaration + "<Relationships xmlns=\"" + relNs + "\"><Relationship Id=\"rId1\" Type=\"" +
             docRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

std::optional<std::vector<std::vector<std::string>>> readFirstSheet(const std::string& bytes) {
    const std::optional<std::map<std::string, std::string>> entries = xlsxUnzip(bytes);
    if (!entries) {
        return std::nullopt;
    }
    auto sheet = entries->find("xl/worksheets/sheet1.xml");
    if (sheet == entries->end()) {
        // The map is sorted, so this takes the first matching part by name, where "sheet10.xml"
        // comes before "sheet2.xml". The ending keeps out relationship parts such as
        // "xl/worksheets/_rels/sheet2.xml.rels".
        sheet = std::find_if(entries->begin(), entries->end(), [](const auto& entry) {
            return entry.first.rfind("xl/worksheets/", 0) == 0 &&
                   entry.first.size() > 4 && entry.first.substr(entry.first.size() - 4) == ".xml";
        });
    }
    if (sheet == entries->end()) {
        return std::nullopt;
    }
    std::vector<std::string> shared;
    if (const auto strings = entries->find("xl/sharedStrings.xml"); strings != entries->end()) {
        shared = xlsxSharedStrings(strings->second);
    }
    const std::string& xml = sheet->second;
    const size_t dataStart = xml.find("<sheetData");
    if (dataStart == std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    size_t at = dataStart;
    while ((at = xml.find("<row", at + 1)) != std::string::npos) {
        const size_t tagEnd = xml.find('>', at);
        if (tagEnd == std::string::npos) {
            break;
        }
        const std::string rowTag = xml.substr(at, tagEnd - at);
        const std::optional<std::string> rowNumber = xlsxAttribute(rowTag, "r");
        // Row numbers count from one, so r="7" is index 6, and a number below one is taken as the
        // first row. A row without a number follows the last one so far.
        const size_t index = rowNumber ? size_t(std::max(1L, std::atol(rowNumber->c_str())) - 1)
                                       : rows.size();
        // The format's limit of 1048576 rows, checked before the resize so that a huge row number
        // cannot demand the memory.
        if (index >= 1048576) {
            return std::nullopt;
        }
        // Rows skipped in the file become empty ones, which keeps each index in step with its row
        // number. The larger size is kept, so a row that comes out of order does not cut off later
        // ones.
        rows.resize(std::max(rows.size(), index + 1));
        if (xml[tagEnd - 1] == '/') {
            continue;
        }
        const size_t rowEnd = xml.find("</row>", tagEnd);
        if (rowEnd == std::string::npos) {
            return std::nullopt;
        }
        const std::string body = xml.substr(tagEnd + 1, rowEnd - tagEnd - 1);
        std::vector<std::string>& cells = rows[index];
        for (size_t c = body.find("<c"); c != std::string::npos; c = body.find("<c", c + 1)) {
            const char next = c + 2 < body.size() ? body[c + 2] : '\0';
            // Keeps longer tag names that begin with c from being read as cells.
            if (next != ' ' && next != '>' && next != '/') {
                continue;
            }
            const size_t cellTagEnd = body.find('>', c);
            if (cellTagEnd == std::string::npos) {
                break;
            }
            const std::string cellTag = body.substr(c, cellTagEnd - c);
            const std::optional<size_t> column =
                xlsxColumnOf(xlsxAttribute(cellTag, "r").value_or(xlsxColumnName(cells.size())));
            if (!column) {
                return std::nullopt;
            }
            std::string text;
            if (body[cellTagEnd - 1] != '/') {
                const size_t cellEnd = body.find("</c>", cellTagEnd);
                if (cellEnd == std::string::npos) {
                    return std::nullopt;
                }
                const std::string inner = body.substr(cellTagEnd + 1, cellEnd - cellTagEnd - 1);
                // A missing type means a number. Numbers, booleans and formula results are
                // returned as the text of their value, with no conversion or formatting.
                const std::string type = xlsxAttribute(cellTag, "t").value_or("n");
                const size_t v = inner.find("<v>");
                const std::string value =
                    v == std::string::npos
                        ? std::string()
                        : xlsxUnescape(inner.substr(v + 3, inner.find("</v>", v) - v - 3));
                if (type == "inlineStr") {
                    text = xlsxTexts(inner);
                } else if (type == "s") {
                    // An empty value is given an index just past the list, so it yields an empty
                    // text like any other index out of range, rather than the first shared string.
                    const size_t i = value.empty() ? shared.size() : size_t(std::atol(value.c_str()));
                    text = i < shared.size() ? shared[i] : std::string();
                } else {
                    text = value;
                }
            }
            // Cells left out of the file are filled in as empty: a row holding only C4 comes out
            // with three cells. Rows can therefore differ in length, and a caller must check
            // before indexing.
            cells.resize(std::max(cells.size(), *column + 1));
            cells[*column] = text;
        }
    }
    return rows;
}

}  // namespace PeerXlsx
