// The form validation model and the labelled field.

#include "component_test_fixture.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

// Drives a form and its labelled fields with key clicks, pastes, focus changes and program calls,
// then reads back error texts, labels, focus and editor contents. Most form tests put their fields
// into the fixture's form through its column layout, call activate() where focus or visible labels
// are checked, and then run validate(). A failed run leaves a message on each failing field, and
// later value changes or clearValidation() take it away again. The parameterised suites send
// several kinds of text, editor or input through one test body.
struct RequiredRow {
    std::string name;
    QString text;
    bool passes;
};

class RequiredValidatorTest : public ::testing::TestWithParam<RequiredRow> {};

TEST_P(RequiredValidatorTest, NeedsSomethingBesidesWhiteSpace) {
    // The result reads the other way round from a yes/no check: nullopt means the text is
    // accepted, a string is the message to show.
    const std::optional<QString> message = requiredValidator(GetParam().text);
    if (GetParam().passes) {
        EXPECT_EQ(message, std::nullopt);
    } else {
        EXPECT_EQ(message, QStringLiteral("Zorunlu alan"));
    }
}

// The two white space rows fail although their texts are not empty, while a single letter among
// spaces is enough to pass.
INSTANTIATE_TEST_SUITE_P(
    Texts, RequiredValidatorTest,
    ::testing::Values(RequiredRow{"empty", QString(), false},
                      RequiredRow{"spaces_only", QStringLiteral("   "), false},
                      RequiredRow{"tabs_and_line_breaks", QStringLiteral("\t\n \r\n"), false},
                      RequiredRow{"one_letter", QStringLiteral("a"), true},
                      RequiredRow{"letter_between_spaces", QStringLiteral("  ş  "), true}),
    RowName());

class FormValidationTest : public ComponentTest {
protected:
    // The base set-up comes first. The form is a child of the window and also sits in the window's
    // layout, and `column` is the form's own layout, where the tests put their fields.
    void SetUp() override {
        ComponentTest::SetUp();
        form = new AppForm(&window);
        column = new QVBoxLayout(form);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(form);
    }

    // The field starts without a parent. Adding it to `column` makes the form its parent, and that
    // is all the tests do to have validate() find it. The controller belongs to the form, not to
    // the field. `options` comes by value, so a test can pass the same object to several fields.
    AppFormField* add(const QString& label, AppFormFieldOptions options, const QString& text = {}) {
        auto* field = new AppFormField(new TextController(text, form), label, std::move(options));
        column->addWidget(field);
        return field;
    }

    static AppFormFieldOptions required() {
        AppFormFieldOptions options;
        options.required = true;
        return options;
    }

    // Both hang in the window's object tree, so no test deletes them.
    AppForm* form = nullptr;
    QVBoxLayout* column = nullptr;
};

TEST_F(FormValidationTest, SubmitShowsEveryFailedMessageAndFocusesTheFirst) {
    AppFormFieldOptions mail;
    mail.validator = [](const QString& text) -> std::optional<QString> {
        if (!text.contains(QLatin1Char('@'))) {
            return QStringLiteral("Geçerli bir e-posta girin");
        }
        return std::nullopt;
    };
    // A valid field comes first on purpose: the focus has to skip it, so going to the first field
    // of the form would not be enough.
    AppFormField* ok = add(QStringLiteral("Kod"), required(), QStringLiteral("SB-1"));
    AppFormField* name = add(QStringLiteral("Ad"), required());
    AppFormField* email = add(QStringLiteral("E-posta"), mail, QStringLiteral("ornek"));
    activate();

    // The run does not stop at the first failure, since the e-mail field after the empty name gets
    // its message too.
    EXPECT_FALSE(form->validate());
    EXPECT_EQ(ok->errorText(), std::nullopt);
    EXPECT_FALSE(ok->errorLabel()->isVisible());
    EXPECT_EQ(name->errorText(), QStringLiteral("Zorunlu alan"));
    EXPECT_TRUE(name->errorLabel()->isVisible());
    EXPECT_EQ(name->errorLabel()->text(), QStringLiteral("Zorunlu alan"));
    EXPECT_EQ(email->errorText(), QStringLiteral("Geçerli bir e-posta girin"));
    EXPECT_EQ(QApplication::focusWidget(), name->editor());
    // The message sits under the field and makes room for itself.
    EXPECT_GT(name->errorLabel()->geometry().top(), name->editor()->geometry().bottom());
    // Both fields have the same options, so the message is what makes the failing one taller.
    EXPECT_GT(name->sizeHint().height(), ok->sizeHint().height());

    name->setText(QStringLiteral("Merkez"));
    email->setText(QStringLiteral("sube@ornek.com"));
    EXPECT_TRUE(form->validate());
    EXPECT_EQ(name->errorText(), std::nullopt);
    EXPECT_EQ(email->errorText(), std::nullopt);
}

TEST_F(FormValidationTest, TypingChecksNothingUntilASubmitShowedAMessage) {
    AppFormField* name = add(QStringLiteral("Ad"), required());
    activate();
    QTest::keyClicks(name->editor(), QStringLiteral("x"));
    // This empties a required field that had text, which would fail a check, yet no submit has
    // happened so no message may appear.
    name->setText({});
    EXPECT_EQ(name->errorText(), std::nullopt);  // typing does not check
    form->validate();
    EXPECT_EQ(name->errorText(), QStringLiteral("Zorunlu alan"));
    // The field is empty here, so its text becomes three spaces. A required field still counts
    // that as unfilled and keeps its message.
    QTest::keyClicks(name->editor(), QStringLiteral("   "));
    EXPECT_EQ(name->errorText(), QStringLiteral("Zorunlu alan"));  // still not valid
    // The value is still invalid, so the message goes because of this call and not because of a
    // new check.
    form->clearValidation();
    EXPECT_EQ(name->errorText(), std::nullopt);
}

// A message shown by a submit goes as soon as the field gets a valid value,
// whether typed, set by the program or chosen.
struct FormMendRow {
    std::string name;
    bool dropdown;
    // Read only when `dropdown` is false: true sends key clicks to the editor, false calls
    // setText().
    bool typed;
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest test
// class; TestWithParam would bring in a second Test base.
class FormMendTest : public FormValidationTest,
                     public ::testing::WithParamInterface<FormMendRow> {};

TEST_P(FormMendTest, AShownMessageGoesOnceTheValueMendsIt) {
    const FormMendRow& row = GetParam();
    // Both kinds of field are checked through this shared base, while the error label is fetched
    // from the concrete type in each branch.
    ValidatedField* field = nullptr;
    QWidget* errorLabel = nullptr;
    std::function<void()> mend;
    if (row.dropdown) {
        // A dropdown's validator gets the chosen index instead of a text, and a negative index
        // means nothing is chosen.
        auto* choice = new AppDropdownField(QStringLiteral("İşletme"), [](int index) {
            return index < 0 ? std::optional<QString>(QStringLiteral("Lütfen bir işletme seçin"))
                             : std::nullopt;
        });
        column->addWidget(choice);
        choice->comboBox()->addItems({QStringLiteral("Merkez"), QStringLiteral("Şube")});
        // A combo box selects its first item when it is filled from empty. Without this reset the
        // index would be 0 and the first validate() would pass.
        choice->comboBox()->setCurrentIndex(-1);
        field = choice;
        errorLabel = choice->errorLabel();
        // The pointer is captured by value, because the action runs after this branch's variables
        // are out of scope.
        mend = [choice] { choice->comboBox()->setCurrentIndex(1); };
    } else {
        AppFormFieldOptions options;
        options.validator = [](const QString& text) -> std::optional<QString> {
            return text.isEmpty() ? std::optional<QString>(QStringLiteral("Lütfen bir işletme seçin"))
                                  : std::nullopt;
        };
        AppFormField* text = add(QStringLiteral("İşletme"), options);
        field = text;
        errorLabel = text->errorLabel();
        // Each lambda has a type of its own, so both are wrapped in std::function to give the
        // conditional one common type.
        mend = row.typed ? std::function<void()>([text] {
            QTest::keyClicks(text->editor(), QStringLiteral("M"));
        })
                         : std::function<void()>([text] { text->setText(QStringLiteral("Merkez")); });
    }
    activate();
    EXPECT_FALSE(form->validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Lütfen bir işletme seçin"));
    EXPECT_TRUE(errorLabel->isVisible());
    // No second validate() follows: the change of value alone has to clear the message and hide
    // its label.
    mend();
    EXPECT_EQ(field->errorText(), std::nullopt);
    EXPECT_FALSE(errorLabel->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Fields, FormMendTest,
                         ::testing::Values(FormMendRow{"typed", false, true},
                                           FormMendRow{"set_by_the_program", false, false},
                                           FormMendRow{"chosen", true, false}),
                         RowName());

TEST_F(FormValidationTest, AFieldsOwnValidatorReplacesTheRequiredCheck) {
    QStringList seen;
    AppFormFieldOptions options = required();
    // The validator writes into a local of the test, so `seen` has to outlive each validate()
    // call.
    options.validator = [&seen](const QString& text) -> std::optional<QString> {
        seen.append(text);
        return std::nullopt;
    };
    add(QStringLiteral("Not"), options, QStringLiteral("  boşluklu  "));
    AppFormField* empty = add(QStringLiteral("Boş olabilir"), options);
    // Both fields are marked required and the second is empty, yet the form passes because the
    // validator accepts it. The exact list compared below also shows one call per field, in the
    // order they were added.
    EXPECT_TRUE(form->validate());
    EXPECT_EQ(empty->errorText(), std::nullopt);
    // The text reaches the validator untrimmed.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("  boşluklu  "), QString()}));
}

TEST_F(FormValidationTest, HiddenFieldsDoNotTakePart) {
    AppFormField* hidden = add(QStringLiteral("Gizli"), required());
    // Left in, this empty required field would make validate() fail, so the passing form below
    // shows that it was skipped.
    hidden->hide();
    add(QStringLiteral("Açık"), required(), QStringLiteral("dolu"));
    EXPECT_EQ(form->fields().size(), 1);
    EXPECT_TRUE(form->validate());
    EXPECT_EQ(hidden->errorText(), std::nullopt);
}

struct MaxLengthRow {
    std::string name;
    // With 1 the field has a line edit, with 3 a plain text edit; the paste step below tells them
    // apart by lineEdit() being null or not.
    int maxLines;
};

class MaxLengthTest : public FormValidationTest,
                      public ::testing::WithParamInterface<MaxLengthRow> {};

TEST_P(MaxLengthTest, InputStopsAtTheLimitWhetherTypedOrPasted) {
    AppFormFieldOptions options;
    options.maxLength = 10;
    options.maxLines = GetParam().maxLines;
    AppFormField* field = add(QStringLiteral("Kod"), options);
    activate();
    field->editor()->setFocus();
    // Eleven keys against a limit of ten: the last one, "k", is dropped from both the field and
    // its controller.
    QTest::keyClicks(field->editor(), QStringLiteral("abcdefghijk"));
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(field->controller()->text(), QStringLiteral("abcdefghij"));

    field->setText(QStringLiteral("12345"));
    // Five characters are in and ten are pasted, so only "6789A" still fits. The paste is cut to
    // the room left, not refused as a whole.
    QApplication::clipboard()->setText(QStringLiteral("6789ABCDEF"));
    if (field->lineEdit()) {
        // The cursor goes to the end first, in either editor, so that the pasted text follows
        // "12345".
        field->lineEdit()->end(false);
        field->lineEdit()->paste();
    } else {
        field->textEdit()->moveCursor(QTextCursor::End);
        field->textEdit()->paste();
    }
    EXPECT_EQ(field->text(), QStringLiteral("123456789A"));
}

INSTANTIATE_TEST_SUITE_P(Editors, MaxLengthTest,
                         ::testing::Values(MaxLengthRow{"one_line", 1},
                                           MaxLengthRow{"three_lines", 3}),
                         RowName());

TEST_F(FormValidationTest, FieldAndControllerFollowEachOther) {
    auto* controller = new TextController(QStringLiteral("ilk"), form);
    auto* field = new AppFormField(controller, QStringLiteral("Ad"));
    column->addWidget(field);
    EXPECT_EQ(field->text(), QStringLiteral("ilk"));
    controller->setText(QStringLiteral("kontrolden"));
    EXPECT_EQ(field->text(), QStringLiteral("kontrolden"));
    field->setText(QStringLiteral("alandan"));
    EXPECT_EQ(controller->text(), QStringLiteral("alandan"));
    // A field without a controller keeps its own text.
    AppFormField own(nullptr, QStringLiteral("Kendi"));
    own.setText(QStringLiteral("metin"));
    // No controller was passed in, yet controller() returns one, and it holds the text set through
    // the field.
    EXPECT_EQ(own.controller()->text(), QStringLiteral("metin"));
}

TEST_F(FormValidationTest, LabelFloatsWhileFocusedOrFilled) {
    AppFormField* empty = add(QStringLiteral("Ad"), {});
    AppFormField* filled = add(QStringLiteral("Soyad"), {}, QStringLiteral("Yılmaz"));
    AppFormFieldOptions fixed;
    fixed.readOnly = true;
    AppFormField* readOnly = add(QStringLiteral("Kod"), fixed, QStringLiteral("SB-1"));
    activate();
    // The focus is put elsewhere first, so that the empty field has neither text nor focus when
    // its label is checked.
    filled->editor()->setFocus();
    EXPECT_FALSE(empty->isLabelFloating());
    EXPECT_TRUE(filled->isLabelFloating());
    empty->editor()->setFocus();
    EXPECT_TRUE(empty->isLabelFloating());
    // Keys sent to a read-only field leave its text as it was.
    QTest::keyClicks(readOnly->editor(), QStringLiteral("x"));
    EXPECT_EQ(readOnly->text(), QStringLiteral("SB-1"));
}

// The example never lies under the resting label: it shows only while the label floats.
TEST_F(FormValidationTest, HintShowsOnlyWhileTheLabelFloats) {
    AppFormFieldOptions hinted;
    hinted.hint = QStringLiteral("https://ornek.example");
    AppFormField* line = add(QStringLiteral("Adres"), hinted);
    // The first field took its own copy of the options, so this change affects only the second,
    // which becomes a multi-line editor.
    hinted.maxLines = 3;
    AppFormField* area = add(QStringLiteral("Talimat"), hinted);
    AppFormField* other = add(QStringLiteral("Ad"), {});
    activate();
    // The third field is there to hold the focus, so that both hinted fields start with a resting
    // label.
    other->editor()->setFocus();
    EXPECT_TRUE(line->lineEdit()->placeholderText().isEmpty());
    // Stops the test here, since the next line would otherwise go through a null pointer.
    ASSERT_NE(area->textEdit(), nullptr);
    EXPECT_TRUE(area->textEdit()->placeholderText().isEmpty());
    line->editor()->setFocus();
    EXPECT_EQ(line->lineEdit()->placeholderText(), hinted.hint);
    area->editor()->setFocus();
    EXPECT_EQ(area->textEdit()->placeholderText(), hinted.hint);
    // The first field is still empty and has lost the focus, so its hint has to be withdrawn
    // again.
    EXPECT_TRUE(line->lineEdit()->placeholderText().isEmpty());
}
