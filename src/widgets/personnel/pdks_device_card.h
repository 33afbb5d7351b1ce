#pragma once

#include <QCoroTask>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

#include "models/personnel/pdks_device.h"
#include "widgets/records/record_card.h"

// The fixed colours of the terminal screens' actions and privileges.
namespace PdksColors {
inline constexpr QRgb kPurple = 0xFF9C27B0;
inline constexpr QRgb kCyan = 0xFF00ACC1;
inline constexpr QRgb kGreen = 0xFF43A047;
inline constexpr QRgb kOrange = 0xFFFB8C00;
inline constexpr QRgb kRed = 0xFFE53935;
inline constexpr QRgb kIndigo = 0xFF3F51B5;
}  // namespace PdksColors

// A tappable icon and label in one colour on a faint tint of it.
class PdksActionChip : public QWidget {
    Q_OBJECT

public:
    PdksActionChip(char32_t glyph, const QString& label, QRgb color, std::function<void()> onTap,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_color;
};

// What a terminal's card runs; the AI refresh is offered only when given.
struct PdksDeviceCardActions {
    using Action = std::function<QCoro::Task<>(PdksDevice)>;
    Action edit;
    Action remove;
    std::function<void(PdksDevice)> collect;
    std::function<void(PdksDevice)> users;
    std::function<void(PdksDevice)> status;
    std::function<void(PdksDevice)> syncTime;
    std::function<void(PdksDevice)> restart;
    std::function<void(PdksDevice)> clearLogs;
    std::function<void()> refreshAi;
};

// The list card of a terminal: the pending tag, its name and state, its
// address and maker, "Sil", "Güncelle" and, for an active terminal, "Veri Çek"
// and the row of terminal actions. An inactive terminal offers only editing
// and deleting.
class PdksDeviceCard : public RecordCard {
    Q_OBJECT

public:
    // `businessName`: the name of the terminal's business in the session,
    // none when the session has no such business.
    PdksDeviceCard(const PdksDevice& device, std::optional<QString> businessName,
                   const PdksDeviceCardActions& actions, QWidget* parent = nullptr);
};
