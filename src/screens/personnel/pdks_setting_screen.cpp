/*
 * Edits the attendance rules of a business, two minute values and one switch, on top of
 * RecordCrudPage. The minutes live in text controllers and the switch in m_autoDeduct, so they
 * outlast the widgets that buildForm creates. fillForm loads all three and puts the default rules
 * in place of missing values; the constructor and dropCurrent call it with an empty setting, so a
 * new record starts from those defaults. applyForm copies them back before the record is sent, and
 * send turns failures into errors with a message fit to show.
 */
#include "screens/personnel/pdks_setting_screen.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "util/http/api_exception.h"
#include "util/registry.h"
#include "widgets/app_form_field.h"
#include "widgets/app_switch.h"
#include "widgets/elided_label.h"
#include "widgets/personnel/pdks_setting_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

RecordPageTexts settingPageTexts() {
    const QString quote = QStringLiteral("\"");
    // Joins the quotes around a UTF-8 literal; the return type is spelled out so that the result
    // is a finished QString. The quoted names repeat labels of the button and the form and should
    // be changed along with them.
    const auto quoted = [&quote](const char* text) -> QString {
        return quote + QString::fromUtf8(text) + quote;
    };
    return {
        .title = QStringLiteral("PDKS Ayarları"),
        .newButton = QStringLiteral("Yeni PDKS Ayarı"),
        .createTitle = QStringLiteral("Yeni PDKS Ayarı"),
        .updateTitle = QStringLiteral("PDKS Ayarını Güncelle"),
        .deleteTitle = QStringLiteral("PDKS Ayarı Silme Onayı"),
        .deleteWarning = QStringLiteral("Bu PDKS ayarını silmek istediğinizden emin misiniz?"),
        .tutorial =
            {
                {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekran, Personel Devam Kontrol Sistemi (PDKS) için "
                                "işletmenizin kurallarını belirlediğiniz ayar kayıtlarını "
                                "yönetir. ") +
                     quoted("Yeni PDKS Ayarı") +
                     QStringLiteral(" ile oluşturabilir, listedeki bir kaydı düzenleyebilir "
                                    "veya silebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"schedule").value_or(0),
                 QStringLiteral("Mola ve Geç Kalma Kuralları"),
                 quoted("Standart Mola Süresi") +
                     QStringLiteral(" personel giriş-çıkışları arasında düşülecek varsayılan "
                                    "mola dakikasını belirler. ") +
                     quoted("Geç Kalma Eşiği") +
                     QStringLiteral(" ise kaç dakikadan sonra bir girişin geç sayılacağını "
                                    "belirler."),
                 std::nullopt},
                {AppIcons::glyph(u"free_breakfast").value_or(0),
                 QStringLiteral("Otomatik Mola Kesintisi"),
                 quoted("Otomatik Mola Kesintisi") +
                     QStringLiteral(" açıksa, mesai süresi hesaplanırken standart mola süresi "
                                    "giriş-çıkış arasından otomatik olarak düşülür; kapalıysa "
                                    "mola süresi hesaplamaya dahil edilmez."),
                 std::nullopt},
            },
        .deleteFailedTitle = QStringLiteral("Silme Başarısız"),
        .recordChangedText = QStringLiteral("Kayıt değiştirildi veya silindi."),
        .submitErrorLead = QString(),
        .submitFailedText = QStringLiteral("Bir hata oluştu. Daha sonra tekrar deneyin."),
    };
}

// `empty` for a blank text; any whole number passes, zero and negative ones too.
FieldValidator wholeMinutes(QString empty) {
    // The empty message is captured by value, as the validator outlives this call. "15" and " 15 "
    // pass; "12.5", "12,5" and "15 dk" are refused because toLongLong wants the whole text to be
    // one integer.
    return [empty](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) {
            return empty;
        }
        bool whole = false;
        text.trimmed().toLongLong(&whole);
        if (!whole) {
            return QStringLiteral("Geçerli bir sayı giriniz");
        }
        return std::nullopt;
    };
}

// The fallback covers blank and unreadable text alike: with a fallback of 30, "45" gives 45 and ""
// gives 30, while "0" is a valid number and stays 0.
int64_t minutesOr(const TextController* text, int64_t fallback) {
    bool whole = false;
    const qlonglong minutes = text->text().trimmed().toLongLong(&whole);
    return whole ? minutes : fallback;
}

}  // namespace

// Fetches the controller from the registry and leaves the rest to the constructor below.
PdksSettingScreen::PdksSettingScreen(QWidget* parent)
    : PdksSettingScreen(Registry::global().find<PdksSettingController>(), parent) {}

// The body runs after formText() has created both text controllers, which fillForm writes to.
PdksSettingScreen::PdksSettingScreen(PdksSettingController& controller, QWidget* parent)
    : RecordCrudPage(controller, settingPageTexts(), parent)
    , m_breakMinutes(formText())
    , m_lateMinutes(formText()) {
    setObjectName(QStringLiteral("pdksSettingScreen"));
    // A page opened again in create mode starts from the default rules.
    fillForm(PdksSetting{});
}

// Both actions pass on the id alone, so the record is opened by its id and not from the card's
// copy; a setting without one passes an empty text.
QWidget* PdksSettingScreen::buildCard(const PdksSetting& setting) {
    return new PdksSettingCard(
        setting,
        [this](PdksSetting s) { return openRecord(s.id.value_or(QString()), PageMode::Update); },
        [this](PdksSetting s) { return openRecord(s.id.value_or(QString()), PageMode::Delete); });
}

// The two minute fields are bound to text controllers, but the switch has none, so it is wired by
// hand to m_autoDeduct.
void PdksSettingScreen::buildForm(RecordFormBuilder& form) {
    const auto numeric = [](AppFormField* field, const char* name) {
        field->setObjectName(QString::fromLatin1(name));
        if (QLineEdit* line = field->lineEdit()) {
            // Unlike a digits-only hint, this one also offers the minus sign, in line with a
            // validator that accepts negative numbers. It does not restrict typing; the validator
            // does that.
            line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
    };
    numeric(form.text(m_breakMinutes, QStringLiteral("Standart Mola Süresi (dakika)"),
                      wholeMinutes(QStringLiteral("Mola süresini giriniz"))),
            "breakMinutesField");
    numeric(form.text(m_lateMinutes, QStringLiteral("Geç Kalma Eşiği (dakika)"),
                      wholeMinutes(QStringLiteral("Eşik değerini giriniz"))),
            "lateMinutesField");

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        new ElidedLabel(QStringLiteral("Otomatik Mola Kesintisi"), AppTextStyles::bodyMd(), 1));
    texts->addWidget(
        new ElidedLabel(QStringLiteral("Giriş/çıkış arasından standart mola süresini otomatik düş"),
                        AppTextStyles::caption(), 2));
    layout->addLayout(texts, 1);
    // Takes its position from m_autoDeduct, so a form built after fillForm shows the loaded value.
    // The signal is connected afterwards and keeps the field in step with each change.
    m_switch = new AppSwitch(m_autoDeduct);
    m_switch->setObjectName(QStringLiteral("autoDeductSwitch"));
    // In delete mode the value is there to be read, not changed.
    m_switch->setEnabled(!form.isDeleting());
    connect(m_switch, &AppSwitch::toggled, this, [this](bool on) { m_autoDeduct = on; });
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    form.add(row);
}

// Serves both a loaded record and an empty one: each missing value is replaced by its default, so
// the form never shows a blank minute field after this call.
void PdksSettingScreen::fillForm(const PdksSetting& setting) {
    m_breakMinutes->setText(
        QString::number(setting.standardBreakMinutes.value_or(PdksSetting::kDefaultBreakMinutes)));
    m_lateMinutes->setText(QString::number(
        setting.lateThresholdMinutes.value_or(PdksSetting::kDefaultLateThresholdMinutes)));
    m_autoDeduct = setting.autoDeductBreak.value_or(PdksSetting::kDefaultAutoDeductBreak);
    // The constructor calls this before a form has been built, when there is no switch to update.
    // The field is set first, so if setChecked emits toggled, the handler stores the same value
    // again.
    if (m_switch) {
        m_switch->setChecked(m_autoDeduct);
    }
}

// Uses the same defaults as fillForm, so a text that cannot be read falls back to the value a new
// record would show.
void PdksSettingScreen::applyForm(PdksSetting& setting) {
    setting.standardBreakMinutes = minutesOr(m_breakMinutes, PdksSetting::kDefaultBreakMinutes);
    setting.lateThresholdMinutes =
        minutesOr(m_lateMinutes, PdksSetting::kDefaultLateThresholdMinutes);
    setting.autoDeductBreak = m_autoDeduct;
}

// The base must go first: filled before it, the defaults would be wiped again.
void PdksSettingScreen::dropCurrent() {
    RecordCrudPage::dropCurrent();
    // The kit empties the texts; the form starts again from the default rules.
    fillForm(PdksSetting{});
}

// The setting is taken by value and moved on, since the coroutine may still run after the caller's
// copy is gone.
QCoro::Task<std::optional<PdksSetting>> PdksSettingScreen::send(PageMode mode,
                                                                PdksSetting setting) {
    // The await has to stay inside the try block: a failure of the request is thrown when the task
    // is awaited, and returning the task itself would let it pass these handlers.
    try {
        std::optional<PdksSetting> result = co_await RecordCrudPage::send(mode, std::move(setting));
        co_return result;
    } catch (const ApiException& error) {
        // The message of an API error is kept, in UTF-8, under a plain standard type. Everything
        // else falls to the general handler below, which hides its details behind a fixed text.
        throw std::runtime_error(error.message().toStdString());
    } catch (...) {
        throw std::runtime_error("Bir hata oluştu.");
    }
}
