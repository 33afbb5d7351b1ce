/*
 * Turns two kinds of uploaded document into JSON. An equipment workbook is read row by row into
 * "/asset" records, each row being checked and either saved or reported on its own. A policy PDF
 * is reduced to lines of text, in which known labels are looked up; the fields found are answered
 * and not stored. Both share the readers for amounts and days, and the downloadable workbook
 * template is built from the same column layout that the import reads.
 */
#include "peers/file_reading_routes.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>

#include "peers/peer_days.h"
#include "peers/peer_xlsx.h"

namespace {

RestAnswer fileReadingMessage(int status, const std::string& message) {
    return {status, Json{{"message", message}}.dump()};
}

// Answers the first part whose field name is "file". The pointer leads into the request's own
// list, so it is valid only as long as the request is.
const UploadedFile* fileReadingUpload(const RecordedRequest& request) {
    for (const UploadedFile& file : request.files) {
        if (file.fieldName == "file") {
            return &file;
        }
    }
    return nullptr;
}

std::string fileReadingTrimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string fileReadingNow() {
    const std::tm local = peerLocalNow();
    char text[32];
    // std::tm holds nothing finer than a second, so the milliseconds are written as fixed zeros.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000", &local);
    return text;
}

// An amount as written in a cell or a document: "1.234,50" the Turkish way or
// "1234.5"; nothing for anything else or a negative amount.
std::optional<double> fileReadingAmount(std::string text) {
    text = fileReadingTrimmed(text);
    for (const std::string suffix : {"TL", "₺"}) {
        // The text must be longer than the suffix, so a lone "TL" is kept here and then refused as
        // no number.
        if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text = fileReadingTrimmed(text.substr(0, text.size() - suffix.size()));
        }
    }
    // A comma marks the Turkish form, in which dots only group thousands: "1.234,50 TL" loses its
    // suffix, then its dots, and ends as "1234.50". Without a comma the dot stays the decimal
    // point.
    if (text.find(',') != std::string::npos) {
        text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
        std::replace(text.begin(), text.end(), ',', '.');
    }
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The number must use up the whole text, so "12 kg" is refused. strtod also accepts "inf" and
    // "nan", which the finite check turns away.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// A day as "yyyy-MM-dd", "dd.MM.yyyy", "dd/MM/yyyy" or a workbook's day number.
std::optional<std::string> fileReadingDay(const std::string& raw) {
    const std::string text = fileReadingTrimmed(raw);
    if (peerDay(text)) {
        return text;
    }
    // The length check makes the fixed positions valid, and both separators must be the same.
    // "05.06.2024" becomes "2024-06-05", day before month.
    if (text.size() == 10 && (text[2] == '.' || text[2] == '/') && text[5] == text[2]) {
        const std::string iso = text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
        if (peerDay(iso)) {
            return iso;
        }
    }
    char* end = nullptr;
    const double serial = std::strtod(text.c_str(), &end);
    // Day number 2958465 is 31 December 9999, the last day with a four-digit year, so the limit
    // lies just above it.
    if (!text.empty() && end == text.c_str() + text.size() && serial >= 1 && serial < 2958466) {
        using namespace std::chrono;
        // Counting from 30 December 1899 matches the workbook's numbers from March 1900 on, as
        // Excel counts a 29 February 1900 that did not exist. The fraction is the time of day and
        // is cut off: 45292.75 gives 2024-01-01.
        return peerDayText(sys_days(year{1899} / December / 30) + days(long(serial)));
    }
    return std::nullopt;
}

// ---- the equipment workbook

struct AssetWorkbookColumn {
    const char* header;
    const char* key;
};

// The order here is the column order of the template. The import finds columns by their header
// text instead, so an uploaded sheet may order them differently. A new entry is imported as plain
// text unless the import gives its key a case of its own.
const std::vector<AssetWorkbookColumn>& assetWorkbookLayout() {
    static const std::vector<AssetWorkbookColumn> layout{
        {"Ad", "name"},
        {"Marka", "brand"},
        {"Model", "model"},
        {"Seri No", "serialNumber"},
        {"Demirbaş Kodu", "assetTag"},
        {"Durum", "status"},
        {"Konum", "location"},
        {"Satın Alma Tarihi", "purchaseDate"},
        {"Satın Alma Bedeli", "purchaseValue"},
    };
    return layout;
}

// The states an imported row may name, by code or by the label the screens show.
std::optional<std::string> assetWorkbookStatus(const std::string& text) {
    static const std::map<std::string, std::string> labels{
        {"Aktif", "ACTIVE"},     {"Servis Dışı", "OUT_OF_SERVICE"}, {"Arızalı", "HAS_FAILURE"},
        {"Bakımda", "IN_MAINTENANCE"}, {"Tamirde", "IN_REPAIR"},    {"Hurda", "SCRAP"},
        {"Emekli", "RETIRED"}};
    // A row without a status counts as active, so the column may be missing altogether.
    if (text.empty()) {
        return std::string("ACTIVE");
    }
    for (const auto& [label, code] : labels) {
        // Label and code must match exactly, including upper and lower case.
        if (text == label || text == code) {
            return code;
        }
    }
    return std::nullopt;
}

RestAnswer assetWorkbookImport(RecordCollections& collections, const RecordedRequest& request) {
    const UploadedFile* upload = fileReadingUpload(request);
    if (!upload || upload->content.empty()) {
        return fileReadingMessage(400, "Yüklenecek bir Excel dosyası seçilmedi.");
    }
    std::optional<std::vector<std::vector<std::string>>> rows;
    try {
        rows = PeerXlsx::readFirstSheet(upload->content);
    } catch (const std::exception&) {
        // An exception from the reader is treated like an empty workbook, so both end in the same
        // 400.
        rows.reset();
    }
    if (!rows || rows->empty()) {
        return fileReadingMessage(400, "Excel dosyası okunamadı.");
    }
    std::map<std::string, size_t> columnOf;
    for (size_t c = 0; c < rows->front().size(); ++c) {
        // Headers are trimmed before they are compared, and emplace keeps the first of two columns
        // with the same header.
        columnOf.emplace(fileReadingTrimmed(rows->front()[c]), c);
    }
    if (!columnOf.count("Ad")) {
        return fileReadingMessage(400, "Şablonun \"Ad\" sütunu bulunamadı.");
    }
    const std::string businessId = request.header("businessId").value_or("");
    const std::string corporationId = request.header("corporationId").value_or("");
    if (businessId.empty()) {
        return fileReadingMessage(400, "Demirbaşların ekleneceği işletme seçilmedi.");
    }
    std::vector<std::string> serials;
    for (const Json& asset : collections.all("/asset")) {
        // Serial numbers need to be unique only within one business, so those of other businesses
        // are not collected.
        if (asset.value("businessId", "") == businessId && asset.contains("serialNumber") &&
            asset["serialNumber"].is_string()) {
            serials.push_back(asset["serialNumber"]);
        }
    }
    int64_t accepted = 0;
    Json errors = Json::array();
    const std::string now = fileReadingNow();
    for (size_t r = 1; r < rows->size(); ++r) {
        const std::vector<std::string>& cells = (*rows)[r];
        // A column missing from the sheet and a row shorter than its header both read as empty
        // text, so the code below need not tell them apart.
        const auto cell = [&](const char* header) {
            const auto found = columnOf.find(header);
            return found == columnOf.end() || found->second >= cells.size()
                       ? std::string()
                       : fileReadingTrimmed(cells[found->second]);
        };
        // Blank rows count neither as accepted nor as skipped. all_of is also true for a row with
        // no cells.
        if (std::all_of(cells.begin(), cells.end(),
                        [](const std::string& text) { return fileReadingTrimmed(text).empty(); })) {
            continue;
        }
        // The header is row 1 in the messages, so the first row after it, r = 1, is reported as
        // "Satır 2".
        const std::string line = "Satır " + std::to_string(r + 1) + ": ";
        Json asset{{"corporationId", corporationId}, {"businessId", businessId},
                   {"passive", false}, {"createTime", now}, {"updateTime", now}};
        // The first problem found ends the check of this row and becomes its message; the rows
        // after it are still read.
        std::optional<std::string> refusal;
        for (const AssetWorkbookColumn& column : assetWorkbookLayout()) {
            const std::string text = cell(column.header);
            const std::string key = column.key;
            if (key == "status") {
                const std::optional<std::string> status = assetWorkbookStatus(text);
                if (!status) {
                    refusal = "bilinmeyen durum \"" + text + "\".";
                    break;
                }
                asset[key] = *status;
            } else if (text.empty()) {
                // An empty cell leaves its key out of the record. That is why the name check below
                // asks whether the key exists, and why the status, whose empty cell has a meaning,
                // is handled before this.
                continue;
            } else if (key == "purchaseDate") {
                const std::optional<std::string> day = fileReadingDay(text);
                if (!day) {
                    refusal = "satın alma tarihi okunamadı.";
                    break;
                }
                asset[key] = *day;
            } else if (key == "purchaseValue") {
                const std::optional<double> value = fileReadingAmount(text);
                if (!value) {
                    refusal = "satın alma bedeli okunamadı.";
                    break;
                }
                asset[key] = *value;
            } else {
                asset[key] = text;
            }
        }
        if (!refusal && !asset.contains("name")) {
            refusal = "ad boş.";
        }
        const std::string serial = asset.value("serialNumber", "");
        if (!refusal && !serial.empty() &&
            std::find(serials.begin(), serials.end(), serial) != serials.end()) {
            refusal = "seri numarası \"" + serial + "\" zaten kayıtlı.";
        }
        if (refusal) {
            errors.push_back(line + *refusal);
            continue;
        }
        if (!serial.empty()) {
            // Accepted serial numbers join the list, so a second row with the same number in one
            // sheet is refused like a number already stored.
            serials.push_back(serial);
        }
        collections.save("/asset", std::move(asset));
        ++accepted;
    }
    // "skipped" counts the refused rows, one message each, so together with "accepted" it gives
    // the number of rows that were not blank.
    return {200, Json{{"accepted", accepted},
                      {"skipped", int64_t(errors.size())},
                      {"errors", errors}}
                     .dump()};
}

// ---- the policy PDF

constexpr std::size_t kPdfLargestStream = std::size_t{16} << 20;

// A Latin-1 byte has the same value as its Unicode code point, so from 0x80 on it becomes two
// UTF-8 bytes: 0xE7 (ç) becomes 0xC3 0xA7.
void pdfAppendLatin1(std::string& out, unsigned char c) {
    if (c < 0x80) {
        out += char(c);
    } else {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    }
}

// A literal string's bytes from just after "(" to its closing ")"; `at` ends past it.
std::string pdfLiteral(const std::string& content, size_t& at) {
    std::string raw;
    // The caller has already passed the opening parenthesis, so the depth starts at 1. Balanced
    // inner parentheses belong to the text: "a(b)c)" gives "a(b)c".
    int depth = 1;
    while (at < content.size()) {
        const char c = content[at++];
        if (c == '\\' && at < content.size()) {
            const char e = content[at++];
            switch (e) {
            case 'n': raw += '\n'; break;
            case 'r': raw += '\r'; break;
            case 't': raw += '\t'; break;
            case 'b': raw += '\b'; break;
            case 'f': raw += '\f'; break;
            case '\r':
            case '\n': break;
            default:
                // An octal code has one to three digits: "\101" runs 1, 8, 65 and gives "A". The
                // mask keeps larger codes such as "\777" within one byte.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int i = 0; i < 2 && at < content.size() && content[at] >= '0' &&
                                    content[at] <= '7';
                         ++i) {
                        value = value * 8 + (content[at++] - '0');
                    }
                    raw += char(value & 0xff);
                } else {
                    // Any other escaped character stands for itself. An escaped parenthesis lands
                    // here and so does not change the depth.
                    raw += e;
                }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            break;
        }
        raw += c;
    }
    std::string text;
    // The bytes FE FF mark big-endian UTF-16. The test runs after the escapes are resolved, so a
    // mark written in octal is recognised too.
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xfe &&
        static_cast<unsigned char>(raw[1]) == 0xff) {
        // Each pair of bytes is one unit: 01 5E is 0x15E (Ş) and becomes C5 9E in UTF-8. A single
        // byte left over at the end is ignored.
        for (size_t i = 2; i + 1 < raw.size(); i += 2) {
            const uint32_t unit = (uint32_t(static_cast<unsigned char>(raw[i])) << 8) |
                                  static_cast<unsigned char>(raw[i + 1]);
            if (unit < 0x80) {
                text += char(unit);
            } else if (unit < 0x800) {
                text += char(0xc0 | (unit >> 6));
                text += char(0x80 | (unit & 0x3f));
            } else {
                text += char(0xe0 | (unit >> 12));
                text += char(0x80 | ((unit >> 6) & 0x3f));
                text += char(0x80 | (unit & 0x3f));
            }
        }
        return text;
    }
    for (const char c : raw) {
        pdfAppendLatin1(text, static_cast<unsigned char>(c));
    }
    return text;
}

// Collects the strings of a content stream and cuts them into lines at the operators that move the
// text position. Strings shown without a move between them run together: "(Po) Tj (lice) Tj T*"
// gives the one line "Police". Lines are trimmed, and blank ones are dropped.
void pdfContentLines(const std::string& content, std::vector<std::string>& lines) {
    std::string line;
    const auto endLine = [&] {
        if (!fileReadingTrimmed(line).empty()) {
            lines.push_back(fileReadingTrimmed(line));
        }
        line.clear();
    };
    size_t at = 0;
    while (at < content.size()) {
        const char c = content[at];
        // The string is consumed whole, so letters inside it are not mistaken for operators.
        if (c == '(') {
            ++at;
            line += pdfLiteral(content, at);
            continue;
        }
        // The whole run of letters is taken before it is compared, so an operator is not
        // recognised inside a longer word.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '*' || c == '\'' || c == '"') {
            size_t end = at;
            while (end < content.size() &&
                   (std::isalpha(static_cast<unsigned char>(content[end])) || content[end] == '*' ||
                    content[end] == '\'' || content[end] == '"')) {
                ++end;
            }
            const std::string word = content.substr(at, end - at);
            if (word == "Td" || word == "TD" || word == "T*" || word == "Tm" || word == "ET" ||
                word == "'" || word == "\"") {
                endLine();
            }
            at = end;
            continue;
        }
        ++at;
    }
    // Keeps text that no positioning operator follows.
    endLine();
}

// Upper-case ASCII with the Turkish letters folded, for finding labels.
std::string pdfFolded(const std::string& text) {
    static const std::vector<std::pair<std::string, char>> letters{
        {"ç", 'C'}, {"Ç", 'C'}, {"ğ", 'G'}, {"Ğ", 'G'}, {"ı", 'I'}, {"İ", 'I'},
        {"ö", 'O'}, {"Ö", 'O'}, {"ş", 'S'}, {"Ş", 'S'}, {"ü", 'U'}, {"Ü", 'U'}};
    std::string out;
    // The listed letters take two bytes in UTF-8 and become one: "Poliçe Türü" gives "POLICE
    // TURU". Other bytes go through toupper one at a time.
    for (size_t i = 0; i < text.size();) {
        bool folded = false;
        for (const auto& [letter, ascii] : letters) {
            if (text.compare(i, letter.size(), letter) == 0) {
                out += ascii;
                i += letter.size();
                folded = true;
                break;
            }
        }
        if (!folded) {
            out += char(std::toupper(static_cast<unsigned char>(text[i])));
            ++i;
        }
    }
    return out;
}

// The value after the first of `labels` that starts a line ("Label: value").
std::optional<std::string> pdfLabelled(const std::vector<std::string>& lines,
                                       std::initializer_list<const char*> labels) {
    // The labels must be given in folded form. Each is tried on all lines before the next one, so
    // their order is an order of preference and not that of the document.
    for (const char* label : labels) {
        const std::string wanted = label;
        for (const std::string& line : lines) {
            const std::string folded = pdfFolded(line);
            // The whole label: "SIGORTALI" is not the start of "SIGORTALININ ADRESI".
            if (folded.rfind(wanted, 0) != 0 ||
                (folded.size() > wanted.size() &&
                 std::isalnum(static_cast<unsigned char>(folded[wanted.size()])))) {
                continue;
            }
            // The folded text has one byte per letter; the original may have two.
            size_t taken = 0;
            size_t at = 0;
            while (taken < wanted.size() && at < line.size()) {
                const auto lead = static_cast<unsigned char>(line[at]);
                // The lead byte tells how many bytes the letter takes. For the label "POLICE NO"
                // and the line "Poliçe No: 12", nine letters take ten bytes, which leaves ": 12"
                // and then "12".
                at += lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
                ++taken;
            }
            // A letter cut short at the end of the line can carry `at` past it, and substr would
            // throw there.
            std::string value = line.substr(std::min(at, line.size()));
            const size_t start = value.find_first_not_of(" :\t");
            value = start == std::string::npos ? std::string() : fileReadingTrimmed(value.substr(start));
            // A label with nothing after it does not end the search; later lines and the remaining
            // labels still get their turn.
            if (!value.empty()) {
                return value;
            }
        }
    }
    return std::nullopt;
}

// The lines of text a PDF shows: the literal strings of its content streams
// (inflated when deflated), one line per text positioning.
std::vector<std::string> pdfTextLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t at = bytes.find("stream"); at != std::string::npos;
         at = bytes.find("stream", at + 6)) {
        // The word is also found inside "endstream", which opens no data.
        if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) {
            continue;
        }
        size_t data = at + 6;
        // The line break after the keyword is not part of the data; left in, it would stand before
        // the compressed bytes and spoil the inflating.
        if (data < bytes.size() && bytes[data] == '\r') {
            ++data;
        }
        if (data < bytes.size() && bytes[data] == '\n') {
            ++data;
        }
        const size_t end = bytes.find("endstream", data);
        if (end == std::string::npos) {
            break;
        }
        const size_t dictionary = bytes.rfind("<<", at);
        const bool deflated =
            dictionary != std::string::npos &&
            bytes.substr(dictionary, at - dictionary).find("/FlateDecode") != std::string::npos;
        const std::string packed = bytes.substr(data, end - data);
        if (deflated) {
            // MAX_WBITS is zlib's setting for data with a zlib header, the form FlateDecode uses.
            // A stream that yields no content is passed over, and the others are still read.
            if (const std::optional<PeerInflated> content =
                    peerInflate(packed, MAX_WBITS, kPdfLargestStream)) {
                pdfContentLines(content->bytes, lines);
            }
        } else {
            pdfContentLines(packed, lines);
        }
        // The next search starts six bytes further on, past the "stream" inside this "endstream".
        at = end;
    }
    return lines;
}

RestAnswer pdfParsePolicy(const RecordCollections& collections, const RecordedRequest& request) {
    const UploadedFile* upload = fileReadingUpload(request);
    if (!upload || upload->content.empty()) {
        return fileReadingMessage(400, "Okunacak bir PDF dosyası seçilmedi.");
    }
    if (upload->content.rfind("%PDF-", 0) != 0) {
        return fileReadingMessage(400, "Dosya bir PDF değil.");
    }
    const std::vector<std::string> lines = pdfTextLines(upload->content);
    if (lines.empty()) {
        return fileReadingMessage(400, "PDF'te okunabilir metin bulunamadı.");
    }
    // Only what was found is entered: a missing label, or a day or amount that cannot be read,
    // leaves its key out and does not fail the request.
    Json fields = Json::object();
    if (auto number = pdfLabelled(lines, {"POLICE NO", "POLICE NUMARASI"})) {
        fields["policyNo"] = *number;
    }
    if (auto type = pdfLabelled(lines, {"POLICE TURU", "BRANS"})) {
        fields["policyType"] = *type;
    }
    // The longer label has to come first. With "BASLANGIC" in front, the line "Başlangıç Tarihi:
    // 01.02.2024" would give "Tarihi: 01.02.2024", which is no day.
    if (auto start = pdfLabelled(lines, {"BASLANGIC TARIHI", "BASLANGIC"})) {
        if (auto day = fileReadingDay(*start)) {
            fields["startDate"] = *day;
        }
    }
    if (auto due = pdfLabelled(lines, {"BITIS TARIHI", "VADE TARIHI", "BITIS", "VADE"})) {
        if (auto day = fileReadingDay(*due)) {
            fields["dueDate"] = *day;
        }
    }
    if (auto premium = pdfLabelled(lines, {"BRUT PRIM", "PRIM TUTARI", "PRIM"})) {
        if (auto amount = fileReadingAmount(*premium)) {
            fields["premium"] = *amount;
        }
    }
    // These three are kept as variables because the account search below compares them as well.
    const std::optional<std::string> insured = pdfLabelled(lines, {"SIGORTALI", "SIGORTA ETTIREN"});
    const std::optional<std::string> taxNumber =
        pdfLabelled(lines, {"VERGI NO", "VERGI NUMARASI", "T.C. KIMLIK NO", "TC KIMLIK NO", "VKN", "TCKN"});
    const std::optional<std::string> insurer = pdfLabelled(lines, {"SIGORTA SIRKETI"});
    if (insured) {
        fields["insuredName"] = *insured;
    }
    if (taxNumber) {
        fields["taxNumber"] = *taxNumber;
    }
    // The accounts of the asking business that the document names.
    const std::string businessId = request.header("businessId").value_or("");
    for (const Json& account : collections.all("/insurance-account")) {
        // An account without a "businessId" counts as belonging to the asking business, and a
        // request without that header searches the accounts of all businesses.
        if (account.value("passive", false) ||
            (!businessId.empty() && account.value("businessId", businessId) != businessId)) {
            continue;
        }
        const std::string name = pdfFolded(account.value("name", ""));
        const bool isInsurer = account.value("type", "") == "SIGORTA_SIRKETI";
        // Both names are folded, so case and Turkish letters make no difference. The first
        // matching account is kept, as a field already set is not replaced.
        if (isInsurer && insurer && !name.empty() && pdfFolded(*insurer) == name &&
            !fields.contains("insurerAccountId")) {
            fields["insurerAccountId"] = account.value("id", "");
        }
        // The tax number has to match as written, while the name is compared folded. Either is
        // enough, so an earlier account matching by name wins over a later one matching by tax
        // number.
        const bool sameTax = taxNumber && account.value("taxNumber", "") == *taxNumber;
        const bool sameName = insured && !name.empty() && pdfFolded(*insured) == name;
        if (!isInsurer && (sameTax || sameName) && !fields.contains("accountId")) {
            fields["accountId"] = account.value("id", "");
        }
    }
    return {200, fields.dump()};
}

}  // namespace

const std::vector<std::string>& assetWorkbookColumns() {
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> headers = [] {
        std::vector<std::string> texts;
        for (const AssetWorkbookColumn& column : assetWorkbookLayout()) {
            texts.emplace_back(column.header);
        }
        return texts;
    }();
    return headers;
}

std::optional<RestAnswer> answerFileReading(RecordCollections& collections,
                                            const RecordedRequest& request,
                                            const std::vector<std::string>& segments) {
    if (segments.size() != 2) {
        return std::nullopt;
    }
    if (request.method == "GET" && segments[0] == "asset" && segments[1] == "download-excel") {
        // The sheet has a single row, the headers, which the import recognises again by their
        // text.
        return RestAnswer{200, PeerXlsx::write("Demirbaşlar", {assetWorkbookColumns()}), {},
                          "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"};
    }
    if (request.method == "POST" && segments[0] == "asset" && segments[1] == "import-from-excel") {
        return assetWorkbookImport(collections, request);
    }
    if (request.method == "POST" && segments[0] == "insurance-policy" &&
        segments[1] == "parse-file") {
        return pdfParsePolicy(collections, request);
    }
    return std::nullopt;
}
