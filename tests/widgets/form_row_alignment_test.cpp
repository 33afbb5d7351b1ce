// A drop-down beside a text field in one form row: their boxes start at the
// same height and are as high, and their texts start as far into the box.

#include "component_test_fixture.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/date_field.h"
#include "widgets/elided_label.h"
#include "widgets/records/record_form_builder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

struct FormRowCase {
    std::string name;
    QString fieldText;
    bool fieldError;
    bool dropdownError;
};

void PrintTo(const FormRowCase& row, std::ostream* out) {
    *out << row.name;
}

class FormRowAlignment : public ComponentTest, public ::testing::WithParamInterface<FormRowCase> {
protected:
    // The box of `field` in the row's coordinates.
    template <class Field>
    static QRect boxInRow(Field* field, QWidget* row) {
        const QRect box = field->box();
        return QRect(field->mapTo(row, box.topLeft()), box.size());
    }

    // Where the drop-down's text starts, from its box's left edge.
    static int comboTextLeft(QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.subControls = QStyle::SC_All;
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .left();
    }
};

TEST_P(FormRowAlignment, TheDropdownsBoxIsLevelWithTheFieldsBox) {
    const FormRowCase& row = GetParam();
    auto* column = new QVBoxLayout(&window);
    auto* field = new AppFormField(
        nullptr, QStringLiteral("Kaynak"), AppFormFieldOptions{.validator = [](const QString&) {
            return std::optional<QString>(QStringLiteral("Zorunlu alan"));
        }});
    field->setText(row.fieldText);
    auto* dropdown = new AppDropdownField(QStringLiteral("Öncelik"), [](int) {
        return std::optional<QString>(QStringLiteral("Lütfen bir öncelik seçin"));
    });
    dropdown->comboBox()->addItems({QStringLiteral("Düşük"), QStringLiteral("Orta")});
    QWidget* pair = recordSideBySide(field, dropdown);
    column->addWidget(pair);
    column->addStretch();
    activate();
    if (row.fieldError) {
        field->validate();
    }
    if (row.dropdownError) {
        dropdown->validate();
    }
    settle();

    const QRect fieldBox = boxInRow(field, pair);
    const QRect dropdownBox = boxInRow(dropdown, pair);
    EXPECT_EQ(dropdownBox.top(), fieldBox.top());
    EXPECT_EQ(dropdownBox.height(), fieldBox.height());
    // The drop-down answers presses all over its box.
    EXPECT_EQ(dropdown->comboBox()->geometry(), dropdown->box());
    EXPECT_EQ(comboTextLeft(dropdown->comboBox()), field->lineEdit()->geometry().left());
    // Its label floats on the box's top edge, as the field's does once filled.
    const QRect title = dropdown->titleLabel()->geometry();
    EXPECT_LT(title.top(), dropdown->box().top());
    EXPECT_GT(title.bottom(), dropdown->box().top());
    EXPECT_FALSE(dropdown->titleLabel()->isElided());
    // A message shows under its own box, beyond the other's.
    if (row.dropdownError) {
        EXPECT_GT(dropdown->errorLabel()->geometry().top(), dropdown->box().bottom());
        EXPECT_TRUE(dropdown->errorLabel()->isVisibleTo(dropdown));
    }
}

// A button beside a field sits on the middle of the field's box, not on the
// room above it, also while the field shows a message under it.
class FormRowButtons : public ComponentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormRowButtons, ADateFieldsButtonIsCentredOnItsBox) {
    auto* column = new QVBoxLayout(&window);
    auto* date = new DateField(nullptr, QStringLiteral("Tahmini Çözüm Tarihi"), true,
                               [](const QString&) {
                                   return std::optional<QString>(QStringLiteral("Lütfen bir tarih seçin"));
                               });
    column->addWidget(date);
    column->addStretch();
    activate();
    if (GetParam()) {
        date->field()->validate();
    }
    settle();

    const QRect box = date->field()->box();
    const QPoint boxCentre = date->field()->mapTo(&window, box.center());
    const QPoint buttonCentre = date->pickButton()->mapTo(&window, date->pickButton()->rect().center());
    EXPECT_LE(std::abs(buttonCentre.y() - boxCentre.y()), 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, FormRowButtons, ::testing::Bool());

INSTANTIATE_TEST_SUITE_P(
    Rows, FormRowAlignment,
    ::testing::Values(FormRowCase{"emptyField", {}, false, false},
                      FormRowCase{"filledField", QStringLiteral("SERVIS"), false, false},
                      FormRowCase{"fieldShowsAMessage", {}, true, false},
                      FormRowCase{"dropdownShowsAMessage", QStringLiteral("SERVIS"), false, true},
                      FormRowCase{"bothShowMessages", {}, true, true}),
    RowName{});

}  // namespace
