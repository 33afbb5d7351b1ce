/*
 * Turns one attendance setting into the content of a record card. The constructor builds that
 * content from the setting and both callbacks before the base class is constructed, then hands it
 * over whole, so the class adds no state of its own.
 */
#include "widgets/personnel/pdks_setting_card.h"

#include "widgets/app_button.h"
#include "widgets/records/pending_tag.h"

namespace {

// A missing value stays missing instead of becoming "0", so an unset threshold and one of 0
// minutes stay distinct.
std::optional<QString> minutesText(const std::optional<int64_t>& value) {
    return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
}

RecordCardContent settingCardContent(const PdksSetting& setting,
                                     const PdksSettingCard::Action& onUpdate,
                                     const PdksSettingCard::Action& onDelete) {
    // An unset automatic deduction reads as "Hayır", the same as false.
    RecordCardContent content{
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("PdksSetting"), setting.id),
        .lines = {{QStringLiteral("Standart Mola (dk)"), minutesText(setting.standardBreakMinutes)},
                  {QStringLiteral("Otomatik Mola Kesinti"), setting.autoDeductBreak.value_or(false)
                                                                ? QStringLiteral("Evet")
                                                                : QStringLiteral("Hayır")},
                  {QStringLiteral("Geç Kalma Eşiği (dk)"),
                   minutesText(setting.lateThresholdMinutes)}},
        .createTime = setting.createTime,
        .updateTime = setting.updateTime,
    };
    // The lambdas hold copies of the callback and the setting, so a later click does not depend on
    // the constructor's arguments.
    content.actions.append(
        RecordCard::deleteButton([onDelete, setting] { return onDelete(setting); }));
    content.actions.append(
        RecordCard::editButton([onUpdate, setting] { return onUpdate(setting); }));
    return content;
}

}  // namespace

PdksSettingCard::PdksSettingCard(const PdksSetting& setting, Action onUpdate, Action onDelete,
                                 QWidget* parent)
    : RecordCard(settingCardContent(setting, onUpdate, onDelete), parent) {}
