// Prompt parameters read from report templates, which come from outside.

#include "util/reports/jrxml_parameters.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"

namespace {

// Each parameter sets up one reading rule. REPORT_LOCALE carries no isForPrompting attribute yet
// is absent from the expected list, while "internal" drops out through isForPrompting="false". The
// first description of onlyActive is blank, so the next one has to be used. The name limit stands
// twice with different classes, once inside a subDataset, and q has no class at all.
const char* const kJrxmlTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<jasperReport xmlns="http://example.com/reports" name="Giderler">
  <parameter name="REPORT_LOCALE" class="java.util.Locale"/>
  <parameter name="startDate" class="java.util.Date">
    <parameterDescription><![CDATA[  Başlangıç tarihi  ]]></parameterDescription>
  </parameter>
  <parameter name="onlyActive" class="java.lang.Boolean">
    <parameterDescription>   </parameterDescription>
    <parameterDescription>Yalnız etkin kayıtlar</parameterDescription>
  </parameter>
  <parameter name="limit" class="java.lang.Integer"/>
  <parameter name="internal" class="java.lang.String" isForPrompting="false"/>
  <parameter name="q"/>
  <subDataset name="satirlar">
    <parameter name="limit" class="java.lang.Long"/>
  </subDataset>
</jasperReport>)";

// Duplicates are kept: limit appears once as Integer and once as Long, in the order in which the
// elements open. A missing class becomes java.lang.String, descriptions are trimmed, and a
// parameter without a description holds nullopt rather than an empty text.
TEST(JrxmlParameters, PromptedParametersInDocumentOrderAtAnyDepth) {
    const std::vector<JrxmlParameter> found = parseJrxmlParameters(QString::fromUtf8(kJrxmlTemplate));
    const std::vector<JrxmlParameter> expected{
        {u"startDate"_qs, u"java.util.Date"_qs, u"Başlangıç tarihi"_qs},
        {u"onlyActive"_qs, u"java.lang.Boolean"_qs, u"Yalnız etkin kayıtlar"_qs},
        {u"limit"_qs, u"java.lang.Integer"_qs, std::nullopt},
        {u"q"_qs, u"java.lang.String"_qs, std::nullopt},
        {u"limit"_qs, u"java.lang.Long"_qs, std::nullopt},
    };
    EXPECT_EQ(found, expected);
}

// An empty class attribute and a missing one differ: a keeps its empty class, while b, which has
// none, gets java.lang.String. A description wrapped in another element does not count, and
// parameters with an empty or absent name are dropped. The capitalised "False" does not hide b, so
// only the exact spelling "false" is shown to exclude.
TEST(JrxmlParameters, ADescriptionIsADirectChildOnlyAndAnEmptyClassStaysEmpty) {
    const QString text = uR"(<r><parameter name="a" class="">
        <x><parameterDescription>deeper</parameterDescription></x>
      </parameter><parameter name="" class="java.lang.String"/>
      <parameter class="java.lang.String"/><parameter name="b" isForPrompting="False"/></r>)"_qs;
    // QString() compares equal to any empty QString in Qt, so this row does not tell a null class
    // from an empty one.
    const std::vector<JrxmlParameter> expected{{u"a"_qs, QString(), std::nullopt},
                                               {u"b"_qs, u"java.lang.String"_qs, std::nullopt}};
    EXPECT_EQ(parseJrxmlParameters(text), expected);
}

// The text is optional because the parser also takes "no template at all", which the Missing row
// passes as nullopt.
struct JrxmlUnreadableRow {
    std::string name;
    std::optional<QString> text;
};

class JrxmlUnreadable : public ::testing::TestWithParam<JrxmlUnreadableRow> {};

// Reading is all or nothing. In BrokenAfterAParameter the element a is complete before the
// mismatched tag turns up, and still nothing may be returned, so the parser must not hand out what
// it gathered before an error.
TEST_P(JrxmlUnreadable, GivesNoParameters) {
    EXPECT_TRUE(parseJrxmlParameters(GetParam().text).empty());
}

// The entity rows expect an empty list whether or not the named files exist on the machine running
// the test. In ExternalEntityInAnAttribute the well-formed second parameter is lost as well.
// NestedExpansion multiplies by 16 at each of six levels, b to g, so &g; would stand for 16^6 =
// 16,777,216 copies of a if it were expanded. The row names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , JrxmlUnreadable,
    ::testing::Values(
        JrxmlUnreadableRow{"Missing", std::nullopt}, JrxmlUnreadableRow{"Blank", u"  \n "_qs},
        JrxmlUnreadableRow{"BrokenAfterAParameter",
                      u"<r><parameter name=\"a\"/><parameter name=\"b\"></r>"_qs},
        JrxmlUnreadableRow{"NotXml", u"parameter name=a"_qs},
        JrxmlUnreadableRow{"ExternalEntityInAnAttribute",
                      uR"(<?xml version="1.0"?>
<!DOCTYPE r [<!ENTITY dis SYSTEM "file:///etc/passwd">]>
<r><parameter name="&dis;"/><parameter name="a"/></r>)"_qs},
        JrxmlUnreadableRow{"ExternalEntityInText",
                      uR"(<?xml version="1.0"?>
<!DOCTYPE r [<!ENTITY dis SYSTEM "file:///etc/hostname">]>
<r><parameter name="a"><parameterDescription>&dis;</parameterDescription></parameter></r>)"_qs},
        JrxmlUnreadableRow{"NestedExpansion",
                      uR"(<?xml version="1.0"?>
<!DOCTYPE r [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
 <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
 <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]>
<r><parameter name="a"><parameterDescription>&g;</parameterDescription></parameter></r>)"_qs}),
    [](const auto& row) { return row.param.name; });

struct JrxmlKindRow {
    const char* className;
    JrxmlParameterKind kind;
};

class JrxmlKinds : public ::testing::TestWithParam<JrxmlKindRow> {};

TEST_P(JrxmlKinds, FollowTheLowerCasedClassName) {
    EXPECT_EQ(jrxmlParameterKind(QString::fromUtf8(GetParam().className)), GetParam().kind);
}

// Timestamp counts as a date although the word is not in its name, and java.lang.Number is Text
// although Integer and BigDecimal are numbers. Text is also what an empty class name gives, so
// every parameter gets some kind of input.
INSTANTIATE_TEST_SUITE_P(
    , JrxmlKinds,
    ::testing::Values(JrxmlKindRow{"java.lang.Boolean", JrxmlParameterKind::YesNo},
                      JrxmlKindRow{"java.util.Date", JrxmlParameterKind::Date},
                      JrxmlKindRow{"java.sql.Timestamp", JrxmlParameterKind::Date},
                      JrxmlKindRow{"java.time.LocalDate", JrxmlParameterKind::Date},
                      JrxmlKindRow{"java.lang.Integer", JrxmlParameterKind::Number},
                      JrxmlKindRow{"java.math.BigDecimal", JrxmlParameterKind::Number},
                      JrxmlKindRow{"java.lang.Number", JrxmlParameterKind::Text},
                      JrxmlKindRow{"java.lang.String", JrxmlParameterKind::Text},
                      JrxmlKindRow{"", JrxmlParameterKind::Text}));

}  // namespace

namespace {

// Lookup is by exact name: startDate has a title, while StartDate comes back as it is. Unknown
// names serve as their own label, and an empty name stays empty.
TEST(JrxmlParameters, CommonNamesReadAsTurkishTitles) {
    const struct {
        const char* name;
        const char* label;
    } rows[] = {
        {"startDate", "Başlangıç Tarihi"},
        {"endDate", "Bitiş Tarihi"},
        {"onlyApproved", "Yalnızca Onaylananlar"},
        {"businessId", "İşletme"},
        {"StartDate", "StartDate"},
        {"ownParameter", "ownParameter"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(jrxmlParameterLabel(QString::fromUtf8(row.name)), QString::fromUtf8(row.label))
            << row.name;
    }
}

}  // namespace
