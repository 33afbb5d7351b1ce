/*
 * Turns an employee into the content of a record card: header, labelled lines, value colours,
 * buttons and an optional AI panel. All of it is gathered in one function before the base class is
 * constructed, and the card adds no state of its own. Which buttons appear depends on the
 * callbacks supplied and, for ending the employment, on whether the employee is still active.
 */
#include "widgets/personnel/employee_card.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/date_format.h"
#include "widgets/app_button.h"
#include "widgets/app_warning_button.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_view.h"
#include "widgets/records/pending_tag.h"

#include <QHBoxLayout>

namespace {

constexpr QRgb kEmployeeRed = 0xFFF44336;

// Shared by the lines and the keys of valueColors; a label spelled differently in the two places
// would no longer pair with its colour.
const QString kTerminationLabel = QStringLiteral("İşten Çıkış");
const QString kStateLabel = QStringLiteral("Durum");

QWidget* employeeHeader(const QString& name) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GlyphView(AppIcons::glyph(u"person").value_or(AppIcons::kPersonAdd), 22,
                                 AppTokens::textSecondary()));
    auto* title = new ElidedLabel(name, AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("employeeName"));
    row->addWidget(title, 1);
    return header;
}

// Keeps a missing date missing instead of formatting a default one.
std::optional<QString> shownDate(const std::optional<DateTime>& value, const DateFormat& format) {
    return value ? std::optional<QString>(format.format(*value)) : std::nullopt;
}

RecordCardContent employeeCardContent(const Employee& employee,
                                      const std::optional<QString>& corporationName,
                                      const std::optional<QString>& businessName,
                                      const EmployeeCardActions& actions) {
    // An empty name counts as missing too, which value_or alone would let through as a blank.
    const auto named = [](const std::optional<QString>& name, const char* unnamed) {
        return name && !name->isEmpty() ? *name : QString::fromUtf8(unnamed);
    };
    // An unset flag counts as active, which decides the state's text, its colour and the terminate
    // button.
    const bool passive = employee.passive.value_or(false);
    // Red as text: darkened where the theme's background would wash it out.
    const QColor red = AppTokens::readable(QColor::fromRgba(kEmployeeRed));
    RecordCardContent content{
        .pending = new PendingTag(BoxScope::Business, QStringLiteral("Employee"), employee.id),
        .header = employeeHeader(EmployeeCard::fullName(employee)),
        .lines = {{QStringLiteral("ID"), employee.id},
                  {QStringLiteral("T.C. Kimlik"), employee.identityNumber},
                  {QStringLiteral("PDKS Cihaz ID"),
                   employee.pdksId ? std::optional<QString>(QString::number(*employee.pdksId))
                                   : std::nullopt},
                  {QStringLiteral("Kurum"), named(corporationName, "İsimsiz Kurum")},
                  {QStringLiteral("İşletme"), named(businessName, "İsimsiz İşletme")}},
        .valueColors = {{kTerminationLabel, red},
                        {kStateLabel, passive ? red : AppTokens::statusActiveFg()}},
    };
    // The dates are appended one by one so that an absent one leaves no line, while the order
    // stays fixed: start, termination, state, system record. The state line is there in each case.
    if (employee.employmentDate) {
        content.lines.append(
            {QStringLiteral("İşe Giriş"), shownDate(employee.employmentDate, dateFormat())});
    }
    if (employee.terminationDate) {
        content.lines.append(
            {kTerminationLabel, shownDate(employee.terminationDate, dateFormat())});
    }
    content.lines.append(
        {kStateLabel, passive ? QStringLiteral("Pasif / Ayrıldı") : QStringLiteral("Aktif")});
    if (employee.createTime) {
        content.lines.append(
            {QStringLiteral("Sistem Kayıt"), shownDate(employee.createTime, dateFormatDetailed())});
    }

    // Binds copies of the callback and the employee, since the button may be pressed long after
    // the references passed to this function have ended.
    const auto bound = [employee](const std::function<QCoro::Task<>(Employee)>& action) {
        return [action, employee] { return action(employee); };
    };
    if (actions.remove) {
        content.actions.append(RecordCard::deleteButton(bound(actions.remove)));
    }
    if (actions.edit) {
        content.actions.append(RecordCard::editButton(bound(actions.edit)));
    }
    // An employee who has already left gets no button to end the employment again.
    if (actions.terminate && !passive) {
        auto* terminate =
            new AppWarningButton(QStringLiteral("İşten Çıkar"), AppIcons::glyph(u"person_remove"),
                                 bound(actions.terminate));
        terminate->setObjectName(QStringLiteral("terminateButton"));
        content.actions.append(terminate);
    }
    // The panel appears only with a comment to show. Its requeue action also needs a callback and
    // an employee id; otherwise it is left unset.
    if (employee.aiComment) {
        AiInfoPanelOptions ai;
        ai.aiComment = employee.aiComment;
        ai.aiProcessed = employee.aiProcessed;
        if (actions.reanalyze && employee.id) {
            const std::function<void(Employee)> reanalyze = actions.reanalyze;
            ai.onRequeue = [reanalyze, employee] { reanalyze(employee); };
        }
        content.ai = ai;
    }
    return content;
}

}  // namespace

EmployeeCard::EmployeeCard(const Employee& employee, const std::optional<QString>& corporationName,
                           const std::optional<QString>& businessName,
                           const EmployeeCardActions& actions, QWidget* parent)
    : RecordCard(employeeCardContent(employee, corporationName, businessName, actions), parent) {}

// Trimming removes the joining space when a part is missing: no first name and "Kaya" give "
// Kaya", then "Kaya". With both missing the result is empty.
QString EmployeeCard::fullName(const Employee& employee) {
    const QString name =
        employee.firstName.value_or(QString()) + u' ' + employee.lastName.value_or(QString());
    return name.trimmed();
}
