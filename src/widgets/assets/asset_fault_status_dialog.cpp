/*
 * Lets the user choose a fault's new status, resolution date and note, and gives back a changed
 * copy of the fault without storing it. The constructor copies the fault and seeds the three
 * values from it; the tiles, the date button and the clear button then change those values through
 * chooseStatus() and setChosenDate(). The note lives in its text controller until updatedFault()
 * reads it. The caller calls updatedFault() once the dialog has answered true.
 */
#include "widgets/assets/asset_fault_status_dialog.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "util/mount_guard.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/assets/asset_fault_look.h"
#include "widgets/assets/fault_option_tile.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AssetFaultStatusDialog::AssetFaultStatusDialog(const AssetFault& fault, QWidget* parent)
    : AdminDialog(QStringLiteral("Arıza Durumunu Güncelle"), 460, false, parent)
    , m_fault(fault)
    , m_status(fault.status.value_or(QStringLiteral("PENDING")))
    , m_date(fault.resolutionDate)
    , m_note(new TextController(fault.technicianNote.value_or(QString()), this)) {
    // A fault without a status starts as "PENDING", so saving without touching a tile writes
    // "PENDING". A stored code outside the four checks no tile and goes back unchanged unless one
    // is chosen.
    setObjectName(QStringLiteral("faultStatusDialog"));
    setTitleIcon(AppIcons::glyph(u"tune").value_or(0), [] { return AppTokens::accentReadable(); });

    auto* lead = new ElidedLabel(
        AssetFaultLook::assetTitle(fault.asset ? fault.asset->name : std::nullopt) +
            QStringLiteral(" için yeni durumu seçin."),
        AppTextStyles::bodyMd(), 3);
    lead->setObjectName(QStringLiteral("faultStatusText"));
    content()->addWidget(lead);

    for (const AssetFaultLook::Option& option : AssetFaultLook::statuses()) {
        // Copied for the lambdas below, which outlive this pass of the loop.
        const QString value = option.value;
        auto* tile = new FaultOptionTile(
            option.icon, option.label, [value] { return AssetFaultLook::dialogStatusColor(value); },
            false);
        tile->setObjectName(QStringLiteral("faultStatusOption_") + value);
        tile->setChecked(value == m_status);
        connect(tile, &QAbstractButton::clicked, this, [this, value] { chooseStatus(value); });
        // Appended in the order of statuses(), which chooseStatus() relies on to match tile and
        // code by index.
        m_tiles.append(tile);
        content()->addWidget(tile);
    }

    content()->addWidget(new ElidedLabel(QStringLiteral("Tahmini/Kesin Çözüm Tarihi"),
                                         AppTextStyles::labelKey(), 1));
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    // The button starts without text; refreshDate() at the end of the constructor writes it.
    m_dateButton = new AppSecondaryButton(QString(), AppIcons::glyph(u"calendar_today"),
                                          [this] { return pickDate(); });
    m_dateButton->setObjectName(QStringLiteral("faultStatusDate"));
    dateRow->addWidget(m_dateButton);
    m_clear = new AppIconAction(
        AppIcons::glyph(u"close").value_or(0), [] { return QColor::fromRgba(AppColors::kDanger); },
        [this] { setChosenDate(std::nullopt); }, QStringLiteral("Tarihi Temizle"));
    m_clear->setObjectName(QStringLiteral("faultStatusClearDate"));
    dateRow->addWidget(m_clear);
    // The date and its clear button stay together under the label.
    dateRow->addStretch(1);
    content()->addLayout(dateRow);

    AppFormFieldOptions note;
    note.maxLines = 3;
    note.hint = QStringLiteral("Yapılan işlem, değiştirilen parça vb.");
    m_noteField = new AppFormField(m_note, QStringLiteral("Teknik Not (Opsiyonel)"), note);
    m_noteField->setObjectName(QStringLiteral("faultStatusNote"));
    content()->addWidget(m_noteField);

    auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                          [this] { dismiss(false); });
    cancel->setObjectName(QStringLiteral("faultStatusCancel"));
    actions()->addWidget(cancel);
    auto* save = new AppPrimaryButton(QStringLiteral("Güncelle"), AppIcons::glyph(u"save"),
                                      [this] { dismiss(true); });
    save->setObjectName(QStringLiteral("faultStatusSave"));
    actions()->addWidget(save);
    // Needs both m_dateButton and m_clear, so it comes after they are made.
    refreshDate();
}

void AssetFaultStatusDialog::chooseStatus(const QString& status) {
    m_status = status;
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Sets each tile, the clicked one too: a click on a checked tile has just unchecked it,
        // and this checks it again, so the choice can't be emptied by clicking. With "RESOLVED"
        // chosen, index 2 is checked and 0, 1 and 3 are not.
        m_tiles.at(i)->setChecked(AssetFaultLook::statuses().at(i).value == status);
    }
}

// The one way to change the date after construction, for the picker and the clear button alike, so
// the button text stays in step with m_date.
void AssetFaultStatusDialog::setChosenDate(std::optional<DateTime> date) {
    m_date = std::move(date);
    refreshDate();
}

void AssetFaultStatusDialog::refreshDate() {
    m_dateButton->setText(m_date ? dateFormat().format(*m_date) : QStringLiteral("Tarih seçiniz..."));
    // Without a date there is nothing to clear, so the button goes away.
    m_clear->setVisible(m_date.has_value());
}

QCoro::Task<> AssetFaultStatusDialog::pickDate() {
    // The dialog may be gone by the time the picker answers, so the guard is made before the wait
    // and tested before a member is touched.
    MountGuard guard(this);
    const QDate today = QDate::currentDate();
    const QDate initial = m_date ? DateField::dayOf(*m_date) : today;
    const std::optional<QDate> picked = co_await DatePickerDialog::pick(
        this, initial, today.addDays(-kDaysBack), today.addDays(kDaysAhead));
    // A picker closed without a day leaves the earlier date as it was; clearing goes through the
    // clear button.
    if (guard && picked) {
        setChosenDate(DateField::midnightOf(*picked));
    }
}

AssetFault AssetFaultStatusDialog::updatedFault() const {
    // Through the JSON form, so that every stored field goes back as it came.
    AssetFault updated = AssetFault::fromJson(m_fault.toJson());
    // These three fields are replaced after the copy, so the values in the dialog win over the
    // stored ones.
    updated.status = m_status;
    const QString note = m_note->text().trimmed();
    // A note of blanks trims to nothing and is left out, which also removes a note stored before;
    // "  ok " is kept as "ok".
    updated.technicianNote = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
    updated.resolutionDate = m_date;
    return updated;
}
