#include "util/http/api_path.h"

#include <QUrl>

#include <stdexcept>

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

ApiPath& ApiPath::query(const QString& name, const QString& value) {
    m_query += m_query.isEmpty() ? u'?' : u'&';
    m_query += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' +
               QString::fromLatin1(QUrl::toPercentEncoding(value));
    return *this;
}
