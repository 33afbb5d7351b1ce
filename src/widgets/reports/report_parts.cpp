/*
 * Supplies building blocks for report screens: loader, empty hint, delete confirmation, definition
 * form and sliced card lists. The widget builders mostly return objects without a parent, which
 * the caller must place in a layout. ReportDefinitionTexts works in two steps: addFields() binds
 * its text controllers to form fields, and applyTo() later copies their trimmed texts into a
 * definition. For card lists, addReportCardSlice() groups cards under a named widget, and the two
 * readers find those groups again by that name.
 */
#include "widgets/reports/report_parts.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_card.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/text_controller.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/centred_view.h"
#include "widgets/elided_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QFont reportMonoFont(int pointSize) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(pointSize);
    return mono;
}

// The minimum height keeps room for the animation when the surrounding list is otherwise empty.
QWidget* reportLoader() {
    auto* loader = new CentredView(new AnimatedDesktopIcon(96));
    loader->setObjectName(QStringLiteral("reportLoader"));
    loader->setMinimumHeight(160);
    return loader;
}

// The style is set again after construction to swap in the secondary tone while keeping the same
// font.
QWidget* reportEmptyHint(const QString& text) {
    auto* hint = new ElidedLabel(text, AppTextStyles::bodyMd(), 3);
    hint->setObjectName(QStringLiteral("reportEmptyHint"));
    hint->setTextStyle(AppTextStyle::toned(AppTextStyles::bodyMd().font, AppTextTone::Secondary));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setContentsMargins(16, 32, 16, 32);
    DigitalFadeIn::attach(hint, 340);
    return hint;
}

// Resolves to the answer of the confirmation and deletes nothing itself. Title and message are
// taken by value, so they live in the coroutine frame.
QCoro::Task<bool> reportConfirmDelete(QWidget* context, QString title, QString message) {
    auto* dialog = new ConfirmDialog(title, message, QStringLiteral("İptal"),
                                     QStringLiteral("Sil"), 420, nullptr,
                                     AppButton::Variant::Danger);
    dialog->setObjectName(QStringLiteral("reportDeleteDialog"));
    dialog->setTitleIcon(AppIcons::kWarningAmber, [] { return AppTokens::readable(QColor(AppColors::kDanger), AppTokens::kGraphicContrast); });
    const bool yes = co_await ConfirmDialog::ask(context, dialog);
    co_return yes;
}

// Turns blank input into "no value", so "  tr " gives "tr" and "   " gives none. The controller
// must not be null.
std::optional<QString> reportTextOrNone(const TextController* text) {
    const QString trimmed = text->text().trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Appends the fields in display order and returns the title field, the only required one. The
// fields edit the controllers held by this object, so applyTo() needs no access to the widgets.
AppFormField* ReportDefinitionTexts::addFields(QVBoxLayout* column) const {
    AppFormFieldOptions required;
    required.required = true;
    auto* titleField = new AppFormField(title, QStringLiteral("Başlık *"), required);
    titleField->setObjectName(QStringLiteral("reportDefinitionTitle"));
    column->addWidget(titleField);
    AppFormFieldOptions twoLines;
    twoLines.maxLines = 2;
    column->addWidget(new AppFormField(description, QStringLiteral("Açıklama"), twoLines));
    auto* source = new AppFormField(dataSource, QStringLiteral("Veri Kaynağı URL"));
    FocusHint::attach(source->lineEdit(),
                      QStringLiteral("http://rapor-veri.local:8081/report-data/expenses"));
    column->addWidget(source);
    auto* localeField = new AppFormField(locale, QStringLiteral("Varsayılan Dil"));
    FocusHint::attach(localeField->lineEdit(), QStringLiteral("tr"));
    column->addWidget(localeField);
    AppFormFieldOptions twelveLines;
    twelveLines.maxLines = 12;
    // The trailing underscore is there because template is a C++ keyword. Being multi-line, the
    // field is reached through textEdit(), unlike the single-line ones above.
    auto* template_ = new AppFormField(jrxml, QStringLiteral("JRXML İçeriği"), twelveLines);
    template_->textEdit()->setFont(reportMonoFont(12));
    column->addWidget(template_);
    return titleField;
}

// Overwrites five members and leaves the rest of the definition as it was, so an existing one can
// be passed in. The title is stored even when empty, since the required check belongs to the form,
// not here. A blank locale becomes "tr", while other blank texts become none.
void ReportDefinitionTexts::applyTo(ReportDefinition& definition) const {
    definition.title = title->text().trimmed();
    definition.description = reportTextOrNone(description);
    definition.jrxmlContent = reportTextOrNone(jrxml);
    definition.dataSourceUrl = reportTextOrNone(dataSource);
    definition.defaultLocale = reportTextOrNone(locale).value_or(QStringLiteral("tr"));
}

// The leading stretch pushes both buttons to the right. cancel must hold a function, because
// calling an empty std::function throws. The returned layout has no parent until the caller adds
// it to one.
QHBoxLayout* reportFormButtons(std::function<void()> cancel, const QString& saveLabel,
                               ButtonAction save) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                                [cancel] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("reportFormCancel"));
    buttons->addWidget(cancelButton);
    auto* saveButton = new AppPrimaryButton(saveLabel, AppIcons::glyph(u"save").value_or(0), std::move(save));
    saveButton->setObjectName(QStringLiteral("reportFormSave"));
    buttons->addWidget(saveButton);
    return buttons;
}

QWidget* reportFormCard(AppForm* form) {
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 16, 0, 24);
    outer->addWidget(new AppCard(form));
    // Takes up the spare height, so the card stays at the top instead of stretching.
    outer->addStretch(1);
    return holder;
}

// Adds one group of cards to the end of the list. The layout makes the slice the parent of the
// cards, so removing the slice removes them together.
void addReportCardSlice(QVBoxLayout* list, const QList<QWidget*>& cards) {
    QWidget* column = list->parentWidget();
    // Made inside its final parent: moved there later, its cards would be
    // styled again.
    auto* slice = new QWidget(column);
    // reportCardSlices() recognises slices by this name; a change here must be made there too.
    slice->setObjectName(QStringLiteral("reportCardSlice"));
    slice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(slice);
    layout->setContentsMargins(0, 0, 0, 0);
    // Copies the list's spacing, so the gap between two slices equals the gap between two cards in
    // a slice.
    layout->setSpacing(list->spacing());
    for (QWidget* card : cards) {
        layout->addWidget(card);
    }
    // Gives the slice its final width early, so its cards need not be laid out first at a default
    // width. This makes sense only once the list is on screen and has a width; before that the
    // first layout pass sets it.
    if (column && column->isVisible() && list->geometry().width() > 0) {
        slice->resize(list->geometry().width(), slice->height());
    }
    list->addWidget(slice);
}

// Picks out the slices in order and passes over other entries, such as the loader or the empty
// hint. widget() is null for spacers and nested layouts, so it is tested first.
QList<QWidget*> reportCardSlices(const QVBoxLayout* list) {
    QList<QWidget*> slices;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* slice = list->itemAt(i)->widget();
        if (slice && slice->objectName() == u"reportCardSlice" && slice->layout()) {
            slices.append(slice);
        }
    }
    return slices;
}

// Flattens the slices into one list in display order. The layout can be used without a test
// because reportCardSlices() returns only widgets that have one.
QList<QWidget*> reportSliceCards(const QVBoxLayout* list) {
    QList<QWidget*> cards;
    for (QWidget* slice : reportCardSlices(list)) {
        for (int j = 0; j < slice->layout()->count(); ++j) {
            if (QWidget* card = slice->layout()->itemAt(j)->widget()) {
                cards.append(card);
            }
        }
    }
    return cards;
}
