/*
 * Checks parsing of XML into a document whose elements are addressed by integer handles, which
 * entities and malformed inputs are refused, and the size limit on reading files. Lookups return a
 * handle or kNone, and that result is passed on to further lookups or to text(). Parsing reports
 * refusal with an empty optional, while readFile throws XmlFileError.
 */
#include "util/xml_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/gtest_printers.h"

namespace {

TEST(XmlDocument, FindsElementsByLocalNameInDocumentOrder) {
    // The XML declaration must be the very first thing in a document, so the raw string starts
    // right after its parenthesis.
    const std::optional<XmlDocument> doc = XmlDocument::parse(R"(<?xml version="1.0"?>
        <r:Root xmlns:r="urn:r" xmlns:s="urn:s">
          <s:A>one<s:B>two</s:B><!-- note -->three</s:A>
          <B>four</B>
          <?pi ignored?>
        </r:Root>)");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->first(u"Root"), doc->root());
    const int a = doc->first(u"A");
    // The text of nested elements is joined in place and the comment skipped: "one" + "two" +
    // "three".
    EXPECT_EQ(doc->text(a), u"onetwothree");
    EXPECT_EQ(doc->text(doc->firstInside(a, u"B")), u"two");
    EXPECT_EQ(doc->firstChild(a, u"B"), doc->firstInside(a, u"B"));
    // Only direct children count here, so the B inside A is passed over.
    EXPECT_EQ(doc->text(doc->firstChild(doc->root(), u"B")), u"four");
    EXPECT_EQ(doc->first(u"B"), doc->firstInside(a, u"B"));
    // An element is not found inside itself.
    EXPECT_EQ(doc->firstInside(doc->firstInside(a, u"B"), u"B"), XmlDocument::kNone);
    // Lookups accept kNone and hand it on, so calls can be chained without a check between them.
    EXPECT_EQ(doc->firstChild(XmlDocument::kNone, u"A"), XmlDocument::kNone);
    EXPECT_EQ(doc->text(XmlDocument::kNone), QString());
}

struct XmlEntityCase {
    const char* xml;
    const char* text;  // nullptr: refused
};

std::ostream& operator<<(std::ostream& out, const XmlEntityCase& c) {
    return out << c.xml;
}

class XmlDocumentEntities : public ::testing::TestWithParam<XmlEntityCase> {};

TEST_P(XmlDocumentEntities, OnlyThePredefinedOnesAndCharacterReferencesAreRead) {
    const std::optional<XmlDocument> doc = XmlDocument::parse(GetParam().xml);
    if (!GetParam().text) {
        EXPECT_FALSE(doc);
        return;
    }
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text(doc->root()), QString::fromUtf8(GetParam().text));
}

// An entity declared in the document's own DOCTYPE is refused just like the undeclared &nbsp;. The
// last rows cover a wrong closing tag, two roots, empty input and an undeclared prefix.
INSTANTIATE_TEST_SUITE_P(
    Safety, XmlDocumentEntities,
    ::testing::Values(XmlEntityCase{"<a>&lt;&gt;&amp;&apos;&quot;</a>", "<>&'\""},
                      XmlEntityCase{"<a>&#231;&#x15F;</a>", "çş"},
                      XmlEntityCase{"<a>&nbsp;</a>", nullptr},
                      XmlEntityCase{"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", nullptr},
                      XmlEntityCase{"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>",
                                    nullptr},
                      XmlEntityCase{"<a><b></a>", nullptr}, XmlEntityCase{"<a/><b/>", nullptr},
                      XmlEntityCase{"", nullptr}, XmlEntityCase{"<p:a/>", nullptr}));

class XmlFileReading : public ::testing::Test {
protected:
    QString writeFile(qint64 size) {
        const QString path = dir.filePath(u"f.xml"_qs);
        QFile file(path);
        // EXPECT, because the ASSERT macros return without a value and would not compile in a
        // function returning QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(XmlFileReading, ReadsAFileUpToTenMebibytes) {
    // The limit itself is still accepted; the next test goes one byte over it.
    EXPECT_EQ(XmlDocument::readFile(writeFile(XmlDocument::kMaxFileBytes)).size(),
              XmlDocument::kMaxFileBytes);
}

TEST_F(XmlFileReading, RefusesALargerOrMissingFileWithAMessage) {
    try {
        XmlDocument::readFile(writeFile(XmlDocument::kMaxFileBytes + 1));
        FAIL() << "read a file over the limit";
    } catch (const XmlFileError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), u"Dosya 10 MB'tan büyük.");
    }
    EXPECT_THROW(XmlDocument::readFile(dir.filePath(u"missing.xml"_qs)), XmlFileError);
}

}  // namespace
