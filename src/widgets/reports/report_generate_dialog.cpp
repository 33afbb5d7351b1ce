/*
 * Builds the dialog that asks for an output format and filter values, and turns the inputs into
 * one JSON object. The constructor parses the template's parameters and makes an input for each;
 * values then live in maps keyed by parameter name, not in the widgets alone. Pressing "Oluştur"
 * runs confirm(), which validates the form, and only then lets filterJson() merge the typed JSON
 * with the parameter values. The result travels through dismiss() as a QVariant to ask(), which
 * unpacks it for the caller. The validators and filterJson() share readNumber() and the same JSON
 * parser, so both judge a text alike.
 */
#include "widgets/reports/report_generate_dialog.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "services/reports/report_format_icon.h"
#include "util/json_error.h"
#include "util/json_qt.h"
#include "util/turkish_format.h"
#include "widgets/admin/focus_hint.h"
#include "widgets/app_divider.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/ink_response.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kReportFormatIconSize = 18;

// The contrast-adjusted colour, for places that can ask for it again; the combo box items take the
// raw colour instead.
QColor reportFormatColor(const QString& format) {
    return AppTokens::readable(formatIconFor(format).color, AppTokens::kGraphicContrast);
}

// Returns a message for a bad text and none for a good one. Blank text passes because a number
// parameter is optional; filterJson() then leaves its key out.
std::optional<QString> reportNumberCheck(const QString& text) {
    if (text.trimmed().isEmpty() || ReportGenerateDialog::readNumber(text)) {
        return std::nullopt;
    }
    return QStringLiteral("Geçerli bir sayı girin.");
}

// Blank text passes as "no extra filter". Anything else must parse and be an object, since
// filterJson() writes parameter values into it by key: {"a": 1} passes, while [1, 2] parses but is
// refused.
std::optional<QString> reportJsonCheck(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    try {
        if (!JsonQt::parse(trimmed.toUtf8()).is_object()) {
            return QStringLiteral("JSON bir nesne (obje) olmalı.");
        }
    } catch (const JsonError&) {
        return QStringLiteral("Geçerli bir JSON girin.");
    }
    return std::nullopt;
}

}  // namespace

// The texts double as the combo box items and as the keys given to formatIconFor(), so format()
// hands back one of these exact strings.
const QStringList& ReportGenerateDialog::formats() {
    static const QStringList kFormats{QStringLiteral("PDF"), QStringLiteral("XLSX"),
                                      QStringLiteral("DOCX"), QStringLiteral("PPTX"),
                                      QStringLiteral("HTML")};
    return kFormats;
}

// The patterns decide the kind before any conversion, so the result is an integer where possible
// and a real otherwise. "010" gives 10, "0x1F" gives 31, "2.5" gives 2.5, while "1,5" and "-0x1F"
// match no pattern and give none.
std::optional<Json> ReportGenerateDialog::readNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression kDecimalInteger(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression kHexInteger(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression kDecimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    if (kDecimalInteger.match(trimmed).hasMatch()) {
        // A failed conversion here means overflow, and control falls through to the real-number
        // branch: "9223372036854775808" is one past the 64-bit maximum and comes back as a double
        // of about 9.22e18, with the loss of precision that brings.
        const qlonglong value = trimmed.toLongLong(&ok, 10);
        if (ok) {
            return Json(static_cast<int64_t>(value));
        }
    } else if (kHexInteger.match(trimmed).hasMatch()) {
        // The "0x" is cut off and the rest read in base 16. The value must fit a signed 64-bit
        // integer; "0xFFFFFFFFFFFFFFFF" does not, and has no fallback to a real as decimal digits
        // do.
        const qlonglong value = trimmed.mid(2).toLongLong(&ok, 16);
        if (ok) {
            return Json(static_cast<int64_t>(value));
        }
        return std::nullopt;
    }
    if (!kDecimal.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    // An integer too long for 64 bits reads as a real; a real out of range
    // cannot be written as JSON.
    const double value = trimmed.toDouble(&ok);
    // Catches texts that match the pattern but exceed a double, such as "1e999".
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return Json(value);
}

// Builds everything top to bottom: format box, parameter inputs, JSON section, then the buttons.
// m_params is filled in the initialiser list because the layout, the captions and the scroll
// height below all depend on whether it is empty.
ReportGenerateDialog::ReportGenerateDialog(const std::optional<QString>& jrxmlContent,
                                           QWidget* parent)
    : AdminDialog(QStringLiteral("Rapor Oluştur"), kWidth, false, parent)
    , m_params(parseJrxmlParameters(jrxmlContent))
    , m_jsonText(new TextController({}, this)) {
    setObjectName(QStringLiteral("reportGenerateDialog"));
    m_form = new AppForm;
    m_form->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);
    column->addWidget(new AppDivider(8));

    column->addWidget(
        new ElidedLabel(QStringLiteral("Çıktı Formatı"), AppTextStyles::labelKey(), 1));
    m_formatBox = new QComboBox;
    m_formatBox->setObjectName(QStringLiteral("reportFormatBox"));
    for (const QString& format : formats()) {
        // The raw colour: an item's icon is not redrawn on a theme switch.
        m_formatBox->addItem(glyphIcon(formatIconFor(format).glyph, kReportFormatIconSize,
                                       formatIconFor(format).color),
                             format);
    }
    column->addWidget(m_formatBox);
    column->addSpacing(8);

    if (!m_params.empty()) {
        column->addWidget(new ElidedLabel(QStringLiteral("Filtre Parametreleri"),
                                          AppTextStyles::sectionHeading(), 1));
        // Each parameter gets its own input, even when a name repeats; buildParamField() ties the
        // repeats to one stored value.
        for (const JrxmlParameter& parameter : m_params) {
            column->addWidget(buildParamField(parameter));
        }
    }

    m_jsonToggle = new QWidget;
    m_jsonToggle->setObjectName(QStringLiteral("reportJsonToggle"));
    auto* toggleRow = new QHBoxLayout(m_jsonToggle);
    toggleRow->setContentsMargins(0, 6, 0, 6);
    m_jsonArrow = new ThemedGlyph(AppIcons::kExpandMore, 20,
                                  [] { return AppTokens::accentReadable(); });
    toggleRow->addWidget(m_jsonArrow);
    toggleRow->addWidget(new ElidedLabel(m_params.empty()
                                             ? QStringLiteral("Filtre (JSON, opsiyonel)")
                                             : QStringLiteral("Ek JSON filtre (gelişmiş)"),
                                         AppTextStyles::bodyMd(), 1),
                         1);
    InkResponse::attachTap(m_jsonToggle, AppTokens::accentReadable(), [this] { setJsonShown(!isJsonShown()); });
    column->addWidget(m_jsonToggle);

    // Four lines make this a multi-line field, which is why it is reached through textEdit() below
    // and not lineEdit().
    AppFormFieldOptions jsonOptions;
    jsonOptions.maxLines = 4;
    jsonOptions.validator = &reportJsonCheck;
    m_jsonField = new AppFormField(m_jsonText, QStringLiteral("JSON"), jsonOptions);
    m_jsonField->setObjectName(QStringLiteral("reportJsonField"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_jsonField->textEdit()->setFont(mono);
    FocusHint::attach(m_jsonField->textEdit(), QStringLiteral("{\"businessId\": \"...\"}"));
    column->addWidget(m_jsonField);
    column->addStretch(1);
    // Without parameters the JSON field is the only filter input, so it starts open; otherwise it
    // starts folded. This has to follow the addWidget() call: showing a widget that has no parent
    // yet would open it as a window of its own. It also needs m_jsonArrow to exist.
    setJsonShown(m_params.empty());

    QScrollArea* scroll = makeTransparentScroll(m_form);
    scroll->setMinimumHeight(m_params.empty() ? 220 : 440);
    content()->addWidget(scroll);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(); });
    cancel->setObjectName(QStringLiteral("reportGenerateCancel"));
    actions()->addWidget(cancel);
    // Connected only after the box is filled, because adding the first item changes the current
    // index. The direct call then makes the first create button, which lands after the cancel
    // button already in the row.
    connect(m_formatBox, &QComboBox::currentIndexChanged, this, [this] { showFormat(); });
    showFormat();
}

// Makes the input for one parameter and records it under its name. Yes/no parameters keep their
// state in m_checked and return early; all others get a TextController in m_texts. The lambdas
// capture the name by copy, since the reference is only good during this call.
QWidget* ReportGenerateDialog::buildParamField(const JrxmlParameter& parameter) {
    const QString& name = parameter.name;
    const JrxmlParameterKind kind = jrxmlParameterKind(parameter.className);
    QWidget* input = nullptr;
    if (kind == JrxmlParameterKind::YesNo) {
        input = new QWidget;
        auto* box = new QVBoxLayout(input);
        box->setContentsMargins(0, 0, 0, 6);
        box->setSpacing(0);
        auto* check = new QCheckBox(jrxmlParameterLabel(name));
        check->setChecked(m_checked.value(name, false));
        connect(check, &QCheckBox::toggled, this,
                [this, name](bool checked) { setChecked(name, checked); });
        box->addWidget(check);
        if (parameter.description) {
            auto* description =
                new ElidedLabel(*parameter.description, AppTextStyles::caption(), 2);
            description->setContentsMargins(26, 0, 0, 0);
            box->addWidget(description);
        }
        // The check box itself is recorded, not the container around it, because setChecked()
        // looks for QCheckBox entries in this list.
        m_inputs[name].append(check);
        return input;
    }
    // A reference into the hash: the first parameter of a name finds null and stores a new
    // controller through it, and a later one of that name finds the same controller. Nothing may
    // be inserted into m_texts while the reference is in use.
    TextController*& text = m_texts[name];
    if (!text) {
        text = new TextController({}, this);
    }
    if (kind == JrxmlParameterKind::Date) {
        auto* field = new DateField(text, jrxmlParameterLabel(name), true);
        FocusHint::attach(field->field()->lineEdit(),
                          parameter.description.value_or(QStringLiteral("gg.aa.yyyy")));
        connect(field, &DateField::pickRequested, this, [this, name] { pickDate(name); });
        input = field;
    } else {
        AppFormFieldOptions options;
        // Only number parameters are checked here; plain text is accepted as typed.
        if (kind == JrxmlParameterKind::Number) {
            options.validator = &reportNumberCheck;
            options.keyboardType = Qt::ImhFormattedNumbersOnly;
        }
        auto* field = new AppFormField(text, jrxmlParameterLabel(name), options);
        if (parameter.description) {
            FocusHint::attach(field->lineEdit(), *parameter.description);
        }
        input = field;
    }
    m_inputs[name].append(input);
    return input;
}

// The name is taken by value so that the coroutine frame owns it while the picker is open.
QCoro::Task<> ReportGenerateDialog::pickDate(QString name) {
    // The dialog may be destroyed while the picker is awaited; the guard is tested before any
    // member is touched again.
    QPointer<ReportGenerateDialog> self(this);
    const QDate start = m_dates.value(name, QDate::currentDate());
    const std::optional<QDate> picked =
        co_await DatePickerDialog::pick(this, start, QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (self && picked) {
        setDate(name, *picked);
    }
}

// Stores the value and brings every check box of that name in line. Ticking one of two boxes calls
// this through toggled; the second box differs and is set, which calls this again, and that nested
// call finds no difference and ends. Without the comparison the intent would rest on Qt's own
// check alone.
void ReportGenerateDialog::setChecked(const QString& name, bool checked) {
    m_checked[name] = checked;
    for (QWidget* input : m_inputs.value(name)) {
        if (auto* check = qobject_cast<QCheckBox*>(input); check && check->isChecked() != checked) {
            check->setChecked(checked);
        }
    }
}

// Keeps the date twice: the QDate for filterJson() and a formatted text for display. The text is
// not parsed back, so a new date has to come through here to reach the filter.
void ReportGenerateDialog::setDate(const QString& name, const QDate& day) {
    m_dates[name] = day;
    if (TextController* text = m_texts.value(name)) {
        text->setText(TurkishFormat::date(day));
    }
}

QString ReportGenerateDialog::format() const {
    const QString chosen = m_formatBox->currentText();
    return chosen.isEmpty() ? QStringLiteral("PDF") : chosen;
}

// Asks isHidden() rather than isVisible(), because a field inside a dialog not yet on screen is
// not visible even when it is meant to be shown.
bool ReportGenerateDialog::isJsonShown() const {
    return !m_jsonField->isHidden();
}

void ReportGenerateDialog::setJsonShown(bool shown) {
    m_jsonField->setVisible(shown);
    m_jsonArrow->setGlyph(shown ? AppIcons::kExpandLess : AppIcons::kExpandMore);
}

// Brings the title icon and the create button in line with the chosen format. The format is
// captured by value because the colour function can run after this call has ended.
void ReportGenerateDialog::showFormat() {
    const QString chosen = format();
    setTitleIcon(formatIconFor(chosen).glyph, [chosen] { return reportFormatColor(chosen); });
    // The button carries the format's icon; a button's glyph is fixed, so it is made anew.
    auto* create = new AppPrimaryButton(QStringLiteral("Oluştur"), formatIconFor(chosen).glyph,
                                        [this] { confirm(); });
    create->setObjectName(QStringLiteral("reportGenerateCreate"));
    if (m_create) {
        // replaceWidget() returns the old layout item, which the caller must delete; the old
        // button is a separate object and is released through deleteLater().
        delete actions()->replaceWidget(m_create, create);
        m_create->deleteLater();
    } else {
        actions()->addWidget(create);
    }
    m_create = create;
}

// Starts from the typed JSON and lets the parameters write over it: {"a": 1} typed and 5 entered
// for parameter "a" gives {"a":5}. An empty input leaves a typed key alone. Bad JSON makes the
// parser throw, hence the need to validate first. The typed text counts even while its field is
// folded away.
std::optional<QString> ReportGenerateDialog::filterJson() const {
    Json filter = Json::object();
    const QString typed = m_jsonText->text().trimmed();
    if (!typed.isEmpty()) {
        Json parsed = JsonQt::parse(typed.toUtf8());
        if (parsed.is_object()) {
            filter = std::move(parsed);
        }
    }
    for (const JrxmlParameter& parameter : m_params) {
        const std::string key = JsonQt::toStd(parameter.name);
        const QString text =
            m_texts.contains(parameter.name) ? m_texts.value(parameter.name)->text().trimmed()
                                             : QString();
        switch (jrxmlParameterKind(parameter.className)) {
            // A yes/no parameter has no "unset" state: an untouched box writes false, over a typed
            // key too, so a template with one such parameter gives a non-empty filter.
            case JrxmlParameterKind::YesNo:
                filter[key] = m_checked.value(parameter.name, false);
                break;
            case JrxmlParameterKind::Date:
                // Read from the stored QDate, not the field's text, so 5 March 2024 goes out as
                // "2024-03-05" whatever the display format is.
                if (m_dates.contains(parameter.name)) {
                    filter[key] = JsonQt::toStd(
                        m_dates.value(parameter.name).toString(QStringLiteral("yyyy-MM-dd")));
                }
                break;
            case JrxmlParameterKind::Number:
                if (!text.isEmpty()) {
                    if (std::optional<Json> number = readNumber(text)) {
                        filter[key] = *number;
                    }
                }
                break;
            case JrxmlParameterKind::Text:
                if (!text.isEmpty()) {
                    filter[key] = JsonQt::toStd(text);
                }
                break;
        }
    }
    if (filter.empty()) {
        return std::nullopt;
    }
    return QString::fromUtf8(JsonQt::serialize(filter));
}

// The order matters: reveal the JSON field if its text is bad, validate, and only then build the
// filter, which relies on readable JSON.
void ReportGenerateDialog::confirm() {
    // A hidden filter that cannot be read is shown with its message rather
    // than dropped or sent broken.
    if (!isJsonShown() && reportJsonCheck(m_jsonText->text())) {
        setJsonShown(true);
    }
    if (!m_form->validate()) {
        return;
    }
    dismiss(QVariant::fromValue(ReportGenerateChoice{format(), filterJson()}));
}

QCoro::Task<std::optional<ReportGenerateChoice>> ReportGenerateDialog::ask(
    QWidget* context, std::optional<QString> jrxml) {
    const QVariant answer = co_await DialogHost::open(context, new ReportGenerateDialog(jrxml));
    // Cancelling calls dismiss() without a choice, so the answer does not convert and the caller
    // gets none.
    if (!answer.canConvert<ReportGenerateChoice>()) {
        co_return std::nullopt;
    }
    co_return answer.value<ReportGenerateChoice>();
}
