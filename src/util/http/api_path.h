#pragma once

#include <QString>

// Builds a request path from a fixed path of the program and dynamic parts.
// Every dynamic segment and query value is percent-encoded, so a record id can
// never change which resource a request goes to:
//
//     ApiPath("/corporation").segment(id).toString()   // "/corporation/a%2Fb"
class ApiPath {
public:
    // How a query name and value are written: Percent writes a blank as "%20",
    // Form as "+" (FormUrlEncoding), for endpoints that read the query as a form.
    enum class QueryEncoding { Percent, Form };

    explicit ApiPath(QString fixedPath) : m_path(std::move(fixedPath)) {}

    // Throws std::invalid_argument for an empty segment (it would name the
    // collection) and for "." and ".." (they would move the path).
    ApiPath& segment(const QString& value);
    ApiPath& query(const QString& name, const QString& value,
                   QueryEncoding encoding = QueryEncoding::Percent);

    QString toString() const { return m_path + m_query; }

    static QString encodeSegment(const QString& value);

private:
    QString m_path;
    QString m_query;
};
