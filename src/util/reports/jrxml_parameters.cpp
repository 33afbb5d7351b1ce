/*
 * Walks a template's XML once with a stream reader, collects its parameters in a working list and
 * moves out those that are to be asked for. The element depth and a stack of open parameters tie
 * each description to its own parameter when elements nest. Trouble while reading gives an empty
 * result, which a caller can't tell from a template without parameters. The kind and label lookups
 * work independently of the parser.
 */
#include "util/reports/jrxml_parameters.h"

#include <QSet>
#include <QXmlStreamReader>

#include <array>

namespace {

bool jrxmlIsBuiltIn(const QString& name) {
    static const QSet<QString> kBuiltIn{
        QStringLiteral("REPORT_PARAMETERS_MAP"),  QStringLiteral("REPORT_CONNECTION"),
        QStringLiteral("REPORT_MAX_COUNT"),       QStringLiteral("REPORT_DATA_SOURCE"),
        QStringLiteral("REPORT_SCRIPTLET"),       QStringLiteral("REPORT_LOCALE"),
        QStringLiteral("REPORT_TIME_ZONE"),       QStringLiteral("REPORT_FORMAT_FACTORY"),
        QStringLiteral("REPORT_CLASS_LOADER"),    QStringLiteral("REPORT_URL_HANDLER_FACTORY"),
        QStringLiteral("REPORT_FILE_RESOLVER"),   QStringLiteral("REPORT_TEMPLATES"),
        QStringLiteral("REPORT_RESOURCE_BUNDLE"), QStringLiteral("REPORT_VIRTUALIZER"),
        QStringLiteral("REPORT_CONTEXT"),         QStringLiteral("IS_IGNORE_PAGINATION"),
        QStringLiteral("SORT_FIELDS"),            QStringLiteral("FILTER_FIELDS"),
    };
    return kBuiltIn.contains(name);
}

struct JrxmlFound {
    JrxmlParameter parameter;
    bool prompted = true;
    int depth = 0;
};

}  // namespace

// Searches for words inside the lowercased name, so the package doesn't matter:
// "java.sql.Timestamp" is a Date through "time", "java.math.BigDecimal" a Number through
// "bigdecimal". The first match wins, and a name with none of the words, an empty one included, is
// Text.
JrxmlParameterKind jrxmlParameterKind(const QString& className) {
    const QString lower = className.toLower();
    if (lower.contains(u"boolean")) {
        return JrxmlParameterKind::YesNo;
    }
    if (lower.contains(u"date") || lower.contains(u"time")) {
        return JrxmlParameterKind::Date;
    }
    static const std::array<QStringView, 7> kNumbers{u"integer", u"long",       u"short",
                                                      u"double",  u"float",      u"bigdecimal",
                                                      u"biginteger"};
    for (QStringView number : kNumbers) {
        if (lower.contains(number)) {
            return JrxmlParameterKind::Number;
        }
    }
    return JrxmlParameterKind::Text;
}

std::vector<JrxmlParameter> parseJrxmlParameters(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) {
        return {};
    }
    QXmlStreamReader reader(*text);
    reader.setNamespaceProcessing(true);
    std::vector<JrxmlFound> found;
    // Indices rather than pointers, because `found` moves its entries when it grows.
    std::vector<size_t> open;  // the parameters whose element is still open
    int depth = 0;
    int describing = -1;  // the depth of the description being read
    QString describedText;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                ++depth;
                // With namespace processing on, name() is the local name, so a prefixed element
                // matches too.
                if (reader.name() == u"parameter") {
                    const QXmlStreamAttributes attributes = reader.attributes();
                    JrxmlFound entry;
                    entry.depth = depth;
                    entry.parameter.name = attributes.value(QStringLiteral("name")).toString();
                    entry.parameter.className = attributes.hasAttribute(QStringLiteral("class"))
                                                    ? attributes.value(QStringLiteral("class")).toString()
                                                    : QStringLiteral("java.lang.String");
                    // A missing attribute reads as empty and so counts as prompted; just the exact
                    // "false" turns it off.
                    entry.prompted = attributes.value(QStringLiteral("isForPrompting")) != u"false";
                    found.push_back(std::move(entry));
                    open.push_back(found.size() - 1);
                } else if (reader.name() == u"parameterDescription" && !open.empty() &&
                           found[open.back()].depth == depth - 1 &&
                           !found[open.back()].parameter.description && describing < 0) {
                    // Reached only for a direct child of the innermost open parameter: for a
                    // parameter at depth 2, the description is at 3. The first description that
                    // isn't blank is kept, and one nested inside a description being read doesn't
                    // restart it.
                    describing = depth;
                    describedText.clear();
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (describing >= 0) {
                    describedText += reader.text();  // character data and CDATA alike
                }
                break;
            case QXmlStreamReader::EndElement:
                // An end tag is seen at the same depth as its start tag, so depth drops only after
                // both comparisons. The description is stored before its parameter can leave the
                // stack; a parameter opened inside it has already been popped, so back() is the
                // owner again.
                if (describing == depth) {
                    describing = -1;
                    const QString description = describedText.trimmed();
                    if (!description.isEmpty()) {
                        found[open.back()].parameter.description = description;
                    }
                }
                if (!open.empty() && found[open.back()].depth == depth) {
                    open.pop_back();
                }
                --depth;
                break;
            case QXmlStreamReader::DTD:
                // The reader drops an external entity's use silently; a template
                // that declares one is not read at all.
                for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
                    // An internal entity has neither id and passes, as the reader expands it
                    // itself.
                    if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                        return {};
                    }
                }
                break;
            case QXmlStreamReader::EntityReference:
                return {};  // an entity the reader did not expand
            default:
                break;
        }
    }
    // Malformed or cut-off XML ends the loop with an error, and what was collected until then is
    // discarded.
    if (reader.hasError()) {
        return {};
    }
    std::vector<JrxmlParameter> parameters;
    // Entries skipped here had to stay in the list until now, so that their descriptions weren't
    // given to an enclosing parameter.
    for (JrxmlFound& entry : found) {
        const QString& name = entry.parameter.name;
        if (name.isEmpty() || jrxmlIsBuiltIn(name) || !entry.prompted) {
            continue;
        }
        parameters.push_back(std::move(entry.parameter));
    }
    return parameters;
}

QString jrxmlParameterLabel(const QString& name) {
    struct Label {
        const char16_t* name;
        const char16_t* label;
    };
    static constexpr Label kLabels[] = {
        {u"startDate", u"Başlangıç Tarihi"},
        {u"endDate", u"Bitiş Tarihi"},
        {u"fromDate", u"Başlangıç Tarihi"},
        {u"toDate", u"Bitiş Tarihi"},
        {u"date", u"Tarih"},
        {u"year", u"Yıl"},
        {u"month", u"Ay"},
        {u"onlyApproved", u"Yalnızca Onaylananlar"},
        {u"onlyActive", u"Yalnızca Aktifler"},
        {u"includePassive", u"Pasifler Dahil"},
        {u"businessId", u"İşletme"},
        {u"corporationId", u"Kurum"},
        {u"employeeId", u"Personel"},
        {u"status", u"Durum"},
        {u"minAmount", u"En Düşük Tutar"},
        {u"maxAmount", u"En Yüksek Tutar"},
    };
    // The match is exact and case-sensitive: "startdate" finds no label and comes back unchanged.
    for (const Label& label : kLabels) {
        if (name == QStringView(label.name)) {
            return QString::fromUtf16(label.label);
        }
    }
    return name;
}
