#include "util/http/api_path.h"

#include <QUrl>

#include <stdexcept>

QString ApiPath::encodeSegment(const QString& value) {
    if (value.isEmpty()) {
        throw std::invalid_argument("empty path segment");
    }
    // "." and ".." are not reserved but still move a path up or nowhere.
    const QByteArray extra = (value == u"." || value == u"..") ? QByteArray(".") : QByteArray();
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), extra));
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
