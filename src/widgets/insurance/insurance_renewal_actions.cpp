/*
 * Builds the quick controls of a policy line and picks the colour of its due state, from the
 * renewal status, the edit right and the days left. No parent is passed to the widgets, so the
 * caller has to place or delete them. A click only reports the chosen status through the callback
 * or opens the document; the status itself is not changed here.
 */
#include "widgets/insurance/insurance_renewal_actions.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "widgets/app_icon_action.h"
#include "widgets/insurance/insurance_views.h"

#include <QPointer>

namespace InsuranceRenewal {

QList<QWidget*> actions(const QString& renewalStatus, bool canEdit,
                        const std::function<void(const QString& status)>& onRenew) {
    QList<QWidget*> shown;
    if (!canEdit || renewalStatus == kRenewed) {
        return shown;
    }
    auto* renewed = new AppIconAction(
        AppIcons::kCheck, [] { return QColor::fromRgba(AppColors::kTeal); },
        [onRenew] { onRenew(kRenewed); }, QStringLiteral("Kesildi"));
    renewed->setObjectName(QStringLiteral("insuranceRenewedAction"));
    shown.append(renewed);
    // A line marked not renewed can still be turned to renewed: kPending gives two actions,
    // kNotRenewed one and kRenewed none.
    if (renewalStatus != kNotRenewed) {
        auto* notRenewed = new AppIconAction(
            AppIcons::kClose, [] { return QColor::fromRgba(AppColors::kDanger); },
            [onRenew] { onRenew(kNotRenewed); }, QStringLiteral("Kesilmedi"));
        notRenewed->setObjectName(QStringLiteral("insuranceNotRenewedAction"));
        shown.append(notRenewed);
    }
    return shown;
}

QWidget* pdfAction(QWidget* context, const QString& fileId) {
    // The click can come after `context` is destroyed; the guarded pointer then reads null and
    // nothing opens.
    QPointer<QWidget> guarded(context);
    auto* pdf = new AppIconAction(
        AppIcons::glyphOrSearch(u"picture_as_pdf"),
        [] { return QColor::fromRgba(AppColors::kDanger); },
        [guarded, fileId] {
            if (guarded) {
                openInsuranceMedia(guarded, fileId);
            }
        },
        QStringLiteral("Poliçe PDF"));
    pdf->setObjectName(QStringLiteral("insurancePolicyPdf"));
    return pdf;
}

QColor accent(std::optional<int> daysLeft, bool renewed) {
    // Renewed wins over overdue, and the empty case must leave here because the lines below
    // dereference daysLeft.
    if (renewed || !daysLeft) {
        return QColor::fromRgba(AppColors::kTeal);
    }
    if (*daysLeft < 0) {
        return QColor::fromRgba(AppColors::kDanger);
    }
    // The limit belongs to the warning: 0 to 7 days are orange, 8 is teal.
    return QColor::fromRgba(*daysLeft > 7 ? AppColors::kTeal : AppColors::kWarning);
}

}  // namespace InsuranceRenewal
