/*
 * Loads XML bytes under a size limit and flattens them into a vector of nodes in document order
 * plus one string holding the text. A node keeps its parent's index, the index one past its last
 * descendant, and its slice of that string. A subtree is therefore one contiguous index range, and
 * lookups are plain loops over it. A document leaves parse only after the whole input has been
 * read without error.
 */
#include "util/xml_document.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

QByteArray XmlDocument::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw XmlFileError("Dosya açılamadı.");
    }
    const QString tooLarge = u"Dosya %1 MB'tan büyük."_qs.arg(kMaxFileBytes / (1024 * 1024));
    if (file.size() > kMaxFileBytes) {
        throw XmlFileError(tooLarge.toStdString());
    }
    // A file that grew since, or one without a size, is cut off at the limit.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    // One byte more than the limit is asked for, so a file of exactly 10485760 bytes passes while
    // a longer one shows itself here instead of passing as cut-off data.
    if (bytes.size() > kMaxFileBytes) {
        throw XmlFileError(tooLarge.toStdString());
    }
    return bytes;
}

std::optional<XmlDocument> XmlDocument::parse(const QByteArray& xml) {
    XmlDocument document;
    // Indices of the elements still open, innermost last. Pointers would dangle when m_nodes grows
    // and reallocates; indices do not.
    std::vector<int> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            Node node{reader.name().toString(), open.empty() ? kNone : open.back(), 0,
                      document.m_text.size(), 0};
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                node.attributes.emplace_back(attribute.name().toString(),
                                             attribute.value().toString());
            }
            document.m_nodes.push_back(std::move(node));
            open.push_back(int(document.m_nodes.size()) - 1);
            break;
        }
        case QXmlStreamReader::EndElement: {
            Node& node = document.m_nodes[size_t(open.back())];
            // For a root holding two empty children, the elements are 0, 1 and 2: the first child
            // ends at 2, the second child and the root at 3.
            node.end = int(document.m_nodes.size());
            node.textEnd = document.m_text.size();
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                document.m_text += reader.text();
            }
            break;
        default:
            break;
        }
    }
    // Truncated input also ends the loop, with the reader's error set, so a half-built document is
    // dropped here.
    if (reader.hasError() || document.m_nodes.empty()) {
        return std::nullopt;
    }
    return document;
}

int XmlDocument::find(int from, int end, QStringView localName, int parent) const {
    for (int i = std::max(from, 0); i < end; ++i) {
        const Node& node = m_nodes[size_t(i)];
        // A parent of kNone accepts elements at any depth; firstChild passes the element itself,
        // which leaves out deeper descendants.
        if ((parent == kNone || node.parent == parent) && node.localName == localName) {
            return i;
        }
    }
    return kNone;
}

int XmlDocument::first(QStringView localName) const {
    return find(0, int(m_nodes.size()), localName, kNone);
}

int XmlDocument::firstInside(int element, QStringView localName) const {
    if (element == kNone) {
        return kNone;
    }
    return find(element + 1, m_nodes[size_t(element)].end, localName, kNone);
}

int XmlDocument::firstChild(int element, QStringView localName) const {
    if (element == kNone) {
        return kNone;
    }
    return find(element + 1, m_nodes[size_t(element)].end, localName, element);
}

QString XmlDocument::text(int element) const {
    if (element == kNone) {
        return QString();
    }
    const Node& node = m_nodes[size_t(element)];
    return m_text.mid(node.textBegin, node.textEnd - node.textBegin);
}

std::vector<int> XmlDocument::all(QStringView localName) const {
    std::vector<int> found;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].localName == localName) {
            found.push_back(int(i));
        }
    }
    return found;
}

std::optional<QString> XmlDocument::attribute(int element, QStringView name) const {
    if (element == kNone) {
        return std::nullopt;
    }
    for (const auto& [key, value] : m_nodes[size_t(element)].attributes) {
        // Keys were stored without their namespace prefix, so of two attributes differing only in
        // prefix the first one written is answered.
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}
