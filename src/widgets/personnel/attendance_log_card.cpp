/*
 * Builds the card for one attendance punch: a header with icon, type and time, then the detail
 * lines and a delete button. A table of known punch types supplies label, colour and icon, with
 * fallbacks for other codes. Free functions assemble this content first and hand it to the base
 * card; the constructor then adds the correction note below it.
 */
#include "widgets/personnel/attendance_log_card.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "util/date_format.h"
#include "widgets/app_correction_note.h"
#include "widgets/app_icon_action.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/core/themed_label.h"
#include "widgets/elided_label.h"
#include "widgets/personnel/employee_card.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QRgb kDeviceViolet = 0xFF7C4DFF;
constexpr QRgb kManualAmber = 0xFFFFCB6B;
constexpr QRgb kDeleteRed = 0xFFFF5370;
constexpr QRgb kOtherDark = 0xFF7A8BAA;
constexpr QRgb kOtherLight = 0xFF4A5568;

// Labels are UTF-8 and icon names UTF-16, so each needs its own conversion when read.
struct PunchType {
    const char* code;
    const char* label;
    QRgb color;
    const char16_t* icon;
};

// Header, label and colour all look types up here, so a further type needs only a row of its own.
constexpr PunchType kTypes[] = {
    {AttendanceLog::kIn, "Giriş", 0xFF2E7D32, u"login"},
    {AttendanceLog::kOut, "Çıkış", 0xFFC62828, u"logout"},
    {AttendanceLog::kBreakStart, "Mola Başlangıç", 0xFFE65100, u"free_breakfast"},
    {AttendanceLog::kBreakEnd, "Mola Bitiş", 0xFF1565C0, u"business_center"},
};

// Gives null for a missing code as well as an unknown one; callers choose their own fallback.
const PunchType* punchType(const std::optional<QString>& logType) {
    for (const PunchType& type : kTypes) {
        if (logType && *logType == QLatin1String(type.code)) {
            return &type;
        }
    }
    return nullptr;
}

QWidget* punchHeader(const AttendanceLog& punch) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const PunchType* type = punchType(punch.logType);
    // A type outside the table takes the "schedule" icon, and a name without a glyph gives 0.
    const char32_t icon =
        AppIcons::glyph(type ? QStringView(type->icon) : QStringView(u"schedule")).value_or(0);
    // The colour function outlives this call, so it holds its own copy of the type instead of a
    // reference into `punch`. It works the colour out anew on each call, which lets the icon and
    // label follow a theme change.
    const std::optional<QString> logType = punch.logType;
    const auto color = [logType] {
        return AppTokens::readable(AttendanceLogCard::typeColor(logType));
    };
    row->addWidget(new ThemedGlyph(icon, 22, color));
    auto* label = new ThemedLabel(
        AttendanceLogCard::typeLabel(punch.logType),
        [color] { return AppTextStyles::cardTitle().withColor(color()); }, 1);
    label->setObjectName(QStringLiteral("punchType"));
    row->addWidget(label, 1);
    if (punch.attendanceDateTime) {
        // As held: a punch's time is the terminal's wall clock, not converted.
        auto* time = new ElidedLabel(dateFormatDetailed().format(*punch.attendanceDateTime),
                                     AppTextStyles::bodySm(), 1);
        time->setObjectName(QStringLiteral("punchTime"));
        row->addWidget(time, 0);
    }
    return header;
}

// Runs while the base class's argument is being made, before the card exists, so it works from its
// parameters alone.
RecordCardContent punchCardContent(const AttendanceLog& punch,
                                   const std::optional<Employee>& employee,
                                   const AttendanceLogCard::DeleteAction& onDelete) {
    // Any source other than the device code is shown as a manual entry.
    const bool fromDevice = punch.source == QLatin1String(AttendanceLog::kDevice);
    // Makes an empty text the same as an absent value, so a punch without a known employee has no
    // name in its line.
    const auto shown = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // The colour for "Kaynak" is matched by the line's label, so the two texts have to change
    // together.
    RecordCardContent content{
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("AttendanceLog"), punch.id),
        .header = punchHeader(punch),
        .lines = {{QStringLiteral("Log ID"), punch.id},
                  {QStringLiteral("Personel"),
                   shown(employee ? EmployeeCard::fullName(*employee) : QString())},
                  {QStringLiteral("PDKS ID"),
                   employee && employee->pdksId
                       ? std::optional<QString>(QString::number(*employee->pdksId))
                       : std::nullopt},
                  {QStringLiteral("Personel ID"), punch.employeeId},
                  {QStringLiteral("Kaynak"),
                   fromDevice ? QStringLiteral("Cihaz") : QStringLiteral("Manuel Giriş")}},
        .valueColors = {{QStringLiteral("Kaynak"),
                         QColor::fromRgba(fromDevice ? kDeviceViolet : kManualAmber)}},
    };
    if (punch.deviceSerial) {
        content.lines.append({QStringLiteral("Cihaz Seri No"), punch.deviceSerial});
    }
    // The action copies the callback and the punch, since both are references that may be gone by
    // the time the button is clicked.
    auto* remove = new AppIconAction(
        AppIcons::glyph(u"delete").value_or(0), [] { return QColor::fromRgba(kDeleteRed); },
        [onDelete, punch] { onDelete(punch); }, QStringLiteral("Sil"));
    remove->setObjectName(QStringLiteral("deleteButton"));
    content.actions.append(remove);
    return content;
}

}  // namespace

AttendanceLogCard::AttendanceLogCard(const AttendanceLog& punch,
                                     const std::optional<Employee>& employee, DeleteAction onDelete,
                                     QWidget* parent)
    : RecordCard(punchCardContent(punch, employee, onDelete), parent) {
    setObjectName(QStringLiteral("attendanceLogCard"));
    // An absent note and an empty one are treated alike: neither adds a box.
    const QString note = punch.correctionNote.value_or(QString());
    if (!note.isEmpty()) {
        // The note goes at the end of the base card's own column, so it depends on that layout
        // being vertical; with another layout no note is added.
        if (auto* column = qobject_cast<QVBoxLayout*>(child()->layout())) {
            auto* box = new AppCorrectionNote(note);
            box->setObjectName(QStringLiteral("correctionNote"));
            column->addWidget(box);
        }
    }
}

// An unknown code is shown as it came; "Bilinmeyen" appears only when there is no code.
QString AttendanceLogCard::typeLabel(const std::optional<QString>& logType) {
    if (const PunchType* type = punchType(logType)) {
        return QString::fromUtf8(type->label);
    }
    return logType.value_or(QStringLiteral("Bilinmeyen"));
}

// Known types have one colour for both themes. The fallback depends on the theme at the moment of
// the call, so a stored result would go stale when the theme changes.
QColor AttendanceLogCard::typeColor(const std::optional<QString>& logType) {
    if (const PunchType* type = punchType(logType)) {
        return QColor::fromRgba(type->color);
    }
    return QColor::fromRgba(isDarkNow() ? kOtherDark : kOtherLight);
}
