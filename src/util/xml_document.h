// XML that comes from outside (a user's file, a downloaded document), read as
// plain data: no DTD is read, so no entity can pull in a file, reach the
// network or expand without end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A file that is not read; the message is for the user.
class XmlFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlDocument {
public:
    static constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
    // No element; every query on it answers no element and empty text.
    static constexpr int kNone = -1;

    // The file's bytes. Throws XmlFileError when it cannot be opened or is
    // larger than kMaxFileBytes (checked before reading).
    static QByteArray readFile(const QString& path);

    // Nothing when the text is not well-formed XML, has a DOCTYPE, or refers to
    // an entity other than the five predefined ones.
    static std::optional<XmlDocument> parse(const QByteArray& xml);

    // Elements are numbered in document order; the root is 0.
    int root() const { return 0; }
    // The first element of that local name (any namespace), the root included.
    int first(QStringView localName) const;
    // The first element of that local name below `element`, at any depth.
    int firstInside(int element, QStringView localName) const;
    // The first element of that local name among the children of `element`.
    int firstChild(int element, QStringView localName) const;
    // All text inside the element, its children's included, as written.
    QString text(int element) const;
    // Every element of that local name, in document order.
    std::vector<int> all(QStringView localName) const;
    // The value of the element's attribute of that name; nothing when absent.
    std::optional<QString> attribute(int element, QStringView name) const;

private:
    struct Node {
        QString localName;
        int parent = kNone;
        int end = 0;  // one past the last element inside it
        qsizetype textBegin = 0;
        qsizetype textEnd = 0;
        std::vector<std::pair<QString, QString>> attributes{};
    };

    int find(int from, int end, QStringView localName, int parent) const;

    std::vector<Node> m_nodes;
    QString m_text;  // every text of the document, in order
};
