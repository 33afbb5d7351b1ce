/*
 * Turns a terminal record and a set of callbacks into a list card. deviceCardContent() gathers the
 * header, the lines, the buttons and the AI panel into a RecordCardContent, which the card's
 * constructor passes to RecordCard. For an active terminal the constructor then adds a divider and
 * a row of action chips below that content. The callbacks are copied into the buttons together
 * with the device, so each button acts on the record as it was when the card was built.
 */
#include "widgets/personnel/pdks_device_card.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "widgets/app_button.h"
#include "widgets/app_collect_button.h"
#include "widgets/app_divider.h"
#include "widgets/app_status_badge.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/ink_response.h"
#include "widgets/media/media_glyphs.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Looks the icon up by name and uses the given fallback when the name is unknown, so a chip or
// header still has an icon to draw.
char32_t deviceCardGlyph(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

QWidget* deviceCardHeader(const PdksDevice& device) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GlyphView(deviceCardGlyph(u"fingerprint", AppIcons::kSettings), 22,
                                 AppTokens::accentReadable()));
    auto* name = new ElidedLabel(device.deviceName.value_or(QStringLiteral("İsimsiz Cihaz")),
                                 AppTextStyles::cardTitle(), 1);
    name->setObjectName(QStringLiteral("deviceName"));
    // The name takes all the spare width, which pushes the badge to the right edge.
    row->addWidget(name, 1);
    auto* badge = new AppStatusBadge(
        device.isActive() ? QStringLiteral("Bağlı / Aktif") : QStringLiteral("Pasif"),
        device.isActive());
    badge->setObjectName(QStringLiteral("deviceStatusBadge"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    return header;
}

RecordCardContent deviceCardContent(const PdksDevice& device,
                                    const std::optional<QString>& businessName,
                                    const PdksDeviceCardActions& actions) {
    // Serves both as the line's label and as its key in valueColors; the two must be equal for the
    // colour to reach that line.
    const QString lastContact = QStringLiteral("Son İletişim");
    RecordCardContent content{
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("PdksDevice"), device.id),
        .header = deviceCardHeader(device),
        .lines = {{QStringLiteral("ID"), device.id},
                  {QStringLiteral("Seri No"), device.serialNo},
                  {QStringLiteral("İşletme"), businessName},
                  {QStringLiteral("IP Adresi"),
                   device.ipAddress.value_or(QStringLiteral("0.0.0.0")) + u':' +
                       (device.port ? QString::number(*device.port) : QStringLiteral("?"))},
                  {QStringLiteral("Marka/Model"), device.brand.value_or(QStringLiteral("-")) +
                                                      QStringLiteral(" / ") +
                                                      device.model.value_or(QStringLiteral("-"))}},
    };
    if (device.lastConnectionTime) {
        content.lines.append({lastContact, dateFormatDetailed().format(*device.lastConnectionTime)});
        content.valueColors.insert(lastContact, AppTokens::textSecondary());
    }
    // The callback and the device are captured by value because both parameters are references
    // that may not outlive this call, while the button can be pressed much later.
    content.actions.append(
        RecordCard::deleteButton([remove = actions.remove, device] { return remove(device); }));
    content.actions.append(
        RecordCard::editButton([edit = actions.edit, device] { return edit(device); }));
    // The same test guards the chip row in the PdksDeviceCard constructor; change both together,
    // or an inactive terminal would show some of the active actions.
    if (device.isActive()) {
        auto* collect = new AppCollectButton(MediaGlyphs::kDownload,
                                             [collect = actions.collect, device] {
                                                 collect(device);
                                             });
        collect->setObjectName(QStringLiteral("deviceCollectButton"));
        content.actions.append(collect);
    }
    // The panel depends on the comment alone: a record marked as processed but without a comment
    // gets none.
    if (device.aiComment) {
        AiInfoPanelOptions ai;
        ai.aiComment = device.aiComment;
        ai.aiProcessed = device.aiProcessed;
        ai.onRequeue = actions.refreshAi;
        content.ai = ai;
    }
    return content;
}

// Builds the chips from a table, so a new action needs only a new row there. The callbacks are
// called without a test and must all be set: calling an empty std::function throws
// std::bad_function_call.
QWidget* deviceActionRow(const PdksDevice& device, const PdksDeviceCardActions& actions) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("deviceActionRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const struct {
        const char* name;
        const char16_t* glyph;
        const char* label;
        QRgb color;
        std::function<void(PdksDevice)> action;
    } chips[] = {
        {"usersChip", u"people_alt", "Kullanıcılar", PdksColors::kPurple, actions.users},
        {"statusChip", u"monitor_heart", "Durum", PdksColors::kCyan, actions.status},
        {"syncTimeChip", u"schedule", "Saati Sync", PdksColors::kGreen, actions.syncTime},
        {"restartChip", u"refresh", "Yeniden Başlat", PdksColors::kOrange, actions.restart},
        {"clearLogsChip", u"delete_forever", "Kayıtları Sil", PdksColors::kRed, actions.clearLogs},
    };
    for (const auto& chip : chips) {
        // The label goes through fromUtf8 because it holds Turkish letters; the object name below
        // is plain ASCII, for which fromLatin1 is enough.
        auto* widget = new PdksActionChip(deviceCardGlyph(chip.glyph, AppIcons::kSettings),
                                          QString::fromUtf8(chip.label), chip.color,
                                          [action = chip.action, device] { action(device); });
        widget->setObjectName(QString::fromLatin1(chip.name));
        layout->addWidget(widget);
    }
    // Takes up the leftover width, so the chips stay together on the left.
    layout->addStretch(1);
    return row;
}

}  // namespace

PdksActionChip::PdksActionChip(char32_t glyph, const QString& label, QRgb color,
                               std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_color(color) {
    // The icon and text use an adjusted shade from AppTokens, while the tint, the border and the
    // tap effect keep the raw colour.
    const QColor readable = AppTokens::readable(QColor::fromRgba(color));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(new GlyphView(glyph, 16, readable));
    auto* text = new ElidedLabel(label, AppTextStyles::bodySm(), 1);
    text->setColor(readable);
    row->addWidget(text);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    InkResponse::attachTap(this, QColor::fromRgba(color), std::move(onTap));
}

// Paints only the background and border; the icon and label are child widgets and appear on top of
// it.
void PdksActionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the line on whole pixels
    // and inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the line covers
    // 0 to 100.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, AppColors::withOpacity(m_color, 0.12));
    painter.setPen(QPen(AppColors::withOpacity(m_color, 0.35), 1));
    painter.drawPath(shape);
}

PdksDeviceCard::PdksDeviceCard(const PdksDevice& device, std::optional<QString> businessName,
                               const PdksDeviceCardActions& actions, QWidget* parent)
    : RecordCard(deviceCardContent(device, businessName, actions), parent) {
    if (device.isActive()) {
        // Relies on RecordCard laying out its child in a QVBoxLayout. With another kind of layout
        // the cast gives null, and the next line dereferences it, so a change of layout there must
        // be matched here.
        auto* column = qobject_cast<QVBoxLayout*>(child()->layout());
        column->addWidget(new AppDivider);
        column->addWidget(deviceActionRow(device, actions));
    }
}
