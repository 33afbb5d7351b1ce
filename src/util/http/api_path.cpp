#include "util/http/api_path.h"

#include <QUrl>

#include <stdexcept>

#include "util/http/form_url_encoding.h"

namespace {

QString encodeQueryPart(const QString& text, ApiPath::QueryEncoding encoding) {
    return QString::fromLatin1(encoding == ApiPath::QueryEncoding::Form
                                   ? FormUrlEncoding::encodeComponent(text)
                                   : QUrl::toPercentEncoding(text));
}

}  // namespace

QString ApiPath::encodeSegment(const QString& value) {
    // An empty segment names the collection, "." and ".." move the path (even
    // percent-encoded: URL handling decodes and resolves them), so none of them
    // can stand for a record.
    if (value.isEmpty() || value == u"." || value == u"..") {
        throw std::invalid_argument("not a usable path segment: \"" + value.toStdString() + "\"");
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

ApiPath& ApiPath::segment(const QString& value) {
    if (!m_path.endsWith(u'/')) {
        m_path += u'/';
    }
    m_path += encodeSegment(value);
    return *this;
}

ApiPath& ApiPath::query(const QString& name, const QString& value, QueryEncoding encoding) {
    m_query += m_query.isEmpty() ? u'?' : u'&';
    m_query += encodeQueryPart(name, encoding) + u'=' + encodeQueryPart(value, encoding);
    return *this;
}
