// The generation dialog: what each kind of prompt parameter sends, the order
// of the filter's keys, and the checks that keep it open.

#include "widgets/reports/report_generate_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>

#include "support/gtest_printers.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_button.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

namespace {

// Opens the generation dialog from small report templates, fills in its inputs by parameter name
// and reads the choice that its dismissed signal carries. A choice means that the dialog accepted
// the input; no choice and an error text mean that it stayed open. The filter under test merges
// the free JSON text with the parameters' inputs, so the tests look closely at key order and at
// which side wins. This template holds each kind of input, a parameter used twice, and some that
// must not be asked for.
const QString kReportDialogTemplate = uR"(<jasperReport xmlns="http://example.com/reports">
  <parameter name="REPORT_LOCALE" class="java.util.Locale"/>
  <parameter name="startDate" class="java.util.Date">
    <parameterDescription><![CDATA[Başlangıç]]></parameterDescription>
  </parameter>
  <parameter name="onlyActive" class="java.lang.Boolean"/>
  <parameter name="limit" class="java.lang.Integer"/>
  <parameter name="hidden" isForPrompting="false"/>
  <parameter name="q"/>
  <subDataset name="s"><parameter name="limit" class="java.lang.Long"/></subDataset>
</jasperReport>)"_qs;

// A plain fixture without server or sign-in, since the dialog works on the template text alone.
class ReportGenerateDialogTest : public ::testing::Test {
protected:
    ReportGenerateDialogTest() {
        AnimationTimeScale::set(0);
        window.resize(900, 900);
        window.show();
    }
    // The time scale is shared by the whole process, so it is put back to 1.0 for the tests that
    // run after this one.
    ~ReportGenerateDialogTest() override {
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    // Each call replaces the spy, so result() speaks of the dialog opened last. The spy has to
    // exist before anything closes the dialog, or the signal would be missed.
    ReportGenerateDialog* open(const std::optional<QString>& jrxml) {
        auto* dialog = new ReportGenerateDialog(jrxml);
        DialogHost::of(&window)->show(dialog);
        QCoreApplication::processEvents();
        spy = std::make_unique<QSignalSpy>(dialog, &OverlayDialog::dismissed);
        return dialog;
    }

    // The choice the dialog closed with; none while it is open.
    std::optional<ReportGenerateChoice> result() const {
        if (spy->isEmpty()) {
            return std::nullopt;
        }
        return spy->first().first().value<ReportGenerateChoice>();
    }

    QWidget window;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(ReportGenerateDialogTest, TheFilterTakesTheJsonKeysFirstThenTheParametersInOrder) {
    ReportGenerateDialog* dialog = open(kReportDialogTemplate);
    // Seven parameters stand in the template, counting the nested one. REPORT_LOCALE and the one
    // marked as not for prompting drop out, which leaves startDate, onlyActive, limit, q and the
    // second limit.
    ASSERT_EQ(dialog->parameters().size(), 5u);
    EXPECT_FALSE(dialog->isJsonShown());
    EXPECT_EQ(dialog->titleLabel()->text(), u"Rapor Oluştur"_qs);
    EXPECT_EQ(dialog->inputsOf(u"limit"_qs).size(), 2);  // two inputs, one value
    dialog->setJsonShown(true);
    dialog->jsonText()->setText(uR"( {"businessId":"B1","limit":1} )"_qs);
    dialog->setDate(u"startDate"_qs, QDate(2024, 3, 7));
    // The input shows the day in Turkish order, while the filter below carries it in ISO order.
    EXPECT_EQ(dialog->textOf(u"startDate"_qs)->text(), u"07.03.2024"_qs);
    // The blanks around the values check the trimming: the number is still read, and the text is
    // sent as abc.
    dialog->textOf(u"limit"_qs)->setText(u" 12 "_qs);
    dialog->textOf(u"q"_qs)->setText(u" abc "_qs);
    dialog->createButton()->click();
    ASSERT_TRUE(result());
    EXPECT_EQ(result()->format, u"PDF"_qs);
    // Keys from the JSON text keep their places, so limit stays second while its value 1 gives way
    // to the input's 12. The other parameters follow in template order. The tick box was never
    // touched and is still sent, as false.
    EXPECT_EQ(result()->filterJson,
              uR"({"businessId":"B1","limit":12,"startDate":"2024-03-07","onlyActive":false,"q":"abc"})"_qs);
}

TEST_F(ReportGenerateDialogTest, EmptyInputsLeaveTheFilterValueAndATickIsSentAsTrue) {
    ReportGenerateDialog* dialog = open(kReportDialogTemplate);
    // The inputs for q and startDate stay empty, so the values given here must survive.
    dialog->jsonText()->setText(uR"({"q":"kept","startDate":"2020-01-01"})"_qs);
    dialog->setChecked(u"onlyActive"_qs, true);
    // Users read a known parameter by its Turkish title; the filter keeps the name.
    auto* tick = qobject_cast<QCheckBox*>(dialog->inputsOf(u"onlyActive"_qs).value(0));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->text(), u"Yalnızca Aktifler"_qs);
    dialog->formatBox()->setCurrentText(u"XLSX"_qs);
    dialog->confirm();
    ASSERT_TRUE(result());
    EXPECT_EQ(result()->format, u"XLSX"_qs);
    // The empty limit adds no key at all, and the ticked box comes last because the JSON text did
    // not name it.
    EXPECT_EQ(result()->filterJson, uR"({"q":"kept","startDate":"2020-01-01","onlyActive":true})"_qs);
}

struct ReportNumberRow {
    const char* text;
    std::optional<std::string> sent;  // the JSON written, none when refused
};

class ReportNumbers : public ReportGenerateDialogTest,
                      public ::testing::WithParamInterface<ReportNumberRow> {};

// Each text is tried twice: directly through readNumber, and then typed into a dialog with a
// single number parameter, so that the reader and the form are seen to agree.
TEST_P(ReportNumbers, AreReadAsIntegersOrFiniteDecimals) {
    const QString text = QString::fromUtf8(GetParam().text);
    const std::optional<Json> read = ReportGenerateDialog::readNumber(text);
    EXPECT_EQ(read ? std::optional<std::string>(read->dump()) : std::nullopt, GetParam().sent);

    ReportGenerateDialog* dialog = open(u"<r><parameter name=\"n\" class=\"java.lang.Double\"/></r>"_qs);
    dialog->textOf(u"n"_qs)->setText(text);
    dialog->confirm();
    // An accepted number closes the dialog and stands in the filter unquoted. A refused one keeps
    // it open with an error on that field.
    if (GetParam().sent) {
        ASSERT_TRUE(result());
        EXPECT_EQ(result()->filterJson, QString::fromStdString("{\"n\":" + *GetParam().sent + "}"));
    } else {
        EXPECT_FALSE(dialog->isDismissed());
        auto* field = qobject_cast<AppFormField*>(dialog->inputsOf(u"n"_qs).first());
        EXPECT_EQ(field->errorText(), u"Geçerli bir sayı girin."_qs);
    }
}

// 0x1F is read as hexadecimal and gives 31, while 012 is decimal 12 and not octal. 1e3 is a
// decimal number, so it is written as 1000.0. The refused texts have trailing letters, are not
// finite, go beyond the range of a double as 1e999 does, or have a prefix without digits.
INSTANTIATE_TEST_SUITE_P(, ReportNumbers,
                         ::testing::Values(ReportNumberRow{"12", "12"}, ReportNumberRow{"-7", "-7"},
                                           ReportNumberRow{"12.5", "12.5"}, ReportNumberRow{"0x1F", "31"},
                                           ReportNumberRow{"012", "12"}, ReportNumberRow{"1e3", "1000.0"},
                                           ReportNumberRow{"12a", std::nullopt},
                                           ReportNumberRow{"NaN", std::nullopt},
                                           ReportNumberRow{"Infinity", std::nullopt},
                                           ReportNumberRow{"1e999", std::nullopt},
                                           ReportNumberRow{"0x", std::nullopt}));

TEST_F(ReportGenerateDialogTest, WithoutParametersTheJsonFieldIsShownAndNothingGivesNoFilter) {
    // The only parameter is one the dialog does not ask for, so the list is empty and the JSON
    // field, the only input left, is open from the start.
    ReportGenerateDialog* dialog = open(u"<r><parameter name=\"REPORT_LOCALE\"/></r>"_qs);
    EXPECT_TRUE(dialog->parameters().empty());
    EXPECT_TRUE(dialog->isJsonShown());
    EXPECT_TRUE(dialog->jsonToggle()->findChild<ElidedLabel*>()->text() ==
                u"Filtre (JSON, opsiyonel)"_qs);
    // Blanks alone count as no text, so they raise no JSON error.
    dialog->jsonText()->setText(u"   "_qs);
    dialog->confirm();
    ASSERT_TRUE(result());
    // No filter is different from an empty object: the choice has no value here and not "{}".
    EXPECT_EQ(result()->filterJson, std::nullopt);
}

struct ReportJsonRow {
    const char* text;
    const char* message;
};

class ReportJsonChecks : public ReportGenerateDialogTest,
                         public ::testing::WithParamInterface<ReportJsonRow> {};

// Runs once with the JSON field shown and once with it hidden. In the hidden case the field must
// open by itself, as its error could not be seen otherwise.
TEST_P(ReportJsonChecks, KeepTheDialogOpenAndShowAHiddenField) {
    for (const bool hidden : {false, true}) {
        ReportGenerateDialog* dialog = open(kReportDialogTemplate);
        dialog->jsonText()->setText(QString::fromUtf8(GetParam().text));
        // The text is set before the field is hidden, so hiding it must not spare the text from
        // the check.
        dialog->setJsonShown(!hidden);
        dialog->confirm();
        EXPECT_FALSE(dialog->isDismissed());
        EXPECT_TRUE(dialog->isJsonShown());
        EXPECT_EQ(dialog->jsonField()->errorText(), QString::fromUtf8(GetParam().message));
        // A refused dialog is still open, so it is dismissed before the next round shows another
        // in the same window.
        dialog->dismiss();
    }
}

// "[1]" is valid JSON but not an object, while "{bad" cannot be parsed, and each has its own
// message.
INSTANTIATE_TEST_SUITE_P(, ReportJsonChecks,
                         ::testing::Values(ReportJsonRow{"[1]", "JSON bir nesne (obje) olmalı."},
                                           ReportJsonRow{"{bad", "Geçerli bir JSON girin."}));

}  // namespace
