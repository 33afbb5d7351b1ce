// The buttons: every labelled variant with and without an icon, disabled,
// busy (its action still running, with the "started" notice), the full-width
// primary and new-record buttons, and the icon actions.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/app_collect_button.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_new_button.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_success_button.h"
#include "widgets/app_warning_button.h"
#include "widgets/busy_guard.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Does nothing when tapped. Passing it still gives a button a non-empty action, which is what
// tells the live buttons from the disabled ones.
void noAction() {}

// Work that does not end while the page is shown.
QCoro::Task<> endlessWork() {
    // Waits on a signal and not on a timer, so the work lasts as long as the page needs it. The
    // coroutine resumes and finishes once GalleryPageEnd emits reached.
    co_await qCoro(&GalleryPageEnd::instance(), &GalleryPageEnd::reached);
}

// Builds one row with every labelled variant in the same order, so the three rows of addLabelled
// can be compared column by column. The two flags are independent: the disabled row keeps its
// icons.
QHBoxLayout* buttonRow(bool withIcons, bool enabled) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Turns a glyph into the optional icon the buttons take. With withIcons false each call gives
    // nullopt, so the button lines below need no branches of their own.
    const auto icon = [withIcons](char32_t glyph) {
        return withIcons ? std::optional<char32_t>(glyph) : std::nullopt;
    };
    // A default-made ButtonAction is empty, and an empty action is how a button is shown disabled
    // here. No setEnabled call is involved.
    const ButtonAction action = enabled ? ButtonAction(&noAction) : ButtonAction();
    row->addWidget(new AppPrimaryButton(QStringLiteral("Kaydet"), icon(AppIcons::kCheck), action));
    row->addWidget(
        new AppSecondaryButton(QStringLiteral("İptal"), icon(AppIcons::kArrowBack), action));
    row->addWidget(new AppDangerButton(QStringLiteral("Sil"), icon(AppIcons::kClose), action));
    row->addWidget(
        new AppWarningButton(QStringLiteral("Uyar"), icon(AppIcons::kWarningAmber), action));
    row->addWidget(new AppSuccessButton(QStringLiteral("Onayla"), icon(AppIcons::kCheck), action));
    // Unlike its neighbours, this variant is given no label by the caller.
    row->addWidget(new AppCollectButton(icon(AppIcons::kRefresh), action));
    row->addStretch();
    return row;
}

void addLabelled(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Labelled buttons"));
    s->addWidget(GalleryParts::caption(QStringLiteral("label only")));
    s->addLayout(buttonRow(false, true));
    s->addWidget(GalleryParts::caption(QStringLiteral("with a 14-pixel icon")));
    s->addLayout(buttonRow(true, true));
    s->addWidget(GalleryParts::caption(QStringLiteral("without an action: disabled")));
    s->addLayout(buttonRow(true, false));
}

// Shows the same button twice, once at rest and once with its action running. Both are built from
// identical arguments, so the tap at the end is the sole cause of the difference.
void addBusy(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Busy guard"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The action is endlessWork and not noAction, because an action that returned at once would
    // leave no running state to show.
    auto* busy =
        new AppPrimaryButton(QStringLiteral("Gönder"), AppIcons::kArrowForward, &endlessWork);
    auto* idle =
        new AppPrimaryButton(QStringLiteral("Gönder"), AppIcons::kArrowForward, &endlessWork);
    row->addWidget(GalleryParts::captioned(idle, QStringLiteral("ready")));
    row->addWidget(GalleryParts::captioned(busy, QStringLiteral("running: disabled")));
    row->addStretch();
    s->addLayout(row);
    // Tapped once the page is in its window, so the notice shows there.
    QTimer::singleShot(0, busy, [busy] { busy->guard()->tap(); });
}

void addWide(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Full width"));
    auto* box = new QWidget;
    // The fixed width gives the buttons a definite edge to fill. With the margins of the inner
    // layout at zero, they get all 520 pixels.
    box->setFixedWidth(520);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(new AppNewButton(&noAction, QStringLiteral("Yeni Şube")));
    // nullopt leaves the icon out, and the trailing true asks for the full-width form that the
    // other primary buttons on this page do without.
    inner->addWidget(
        new AppPrimaryButton(QStringLiteral("Giriş Yap"), std::nullopt, &noAction, true));
    s->addWidget(box);
}

void addIconActions(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Icon actions"));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // The colour is passed as a function here, so it can be read from AppTokens when it is needed.
    // The next two actions take a fixed QColor, which is settled when the button is built.
    row->addWidget(new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::accentReadable(); }, &noAction,
        QStringLiteral("Yenile")));
    row->addWidget(new AppIconAction(AppIcons::kClose, QColor::fromRgba(AppColors::kDanger),
                                     &noAction, QStringLiteral("Sil")));
    row->addWidget(new AppIconAction(AppIcons::kComment, QColor::fromRgba(AppColors::kAccentViolet),
                                     &noAction, QStringLiteral("Yorum")));
    // Neither a callback nor a tooltip text is passed, to show the action at rest with nothing to
    // run.
    row->addWidget(GalleryParts::captioned(
        new AppIconAction(AppIcons::kSearch, [] { return AppTokens::textSecondary(); }),
        QStringLiteral("no action")));
    row->addStretch();
    s->addLayout(row);
}

// Each helper appends its section to the shared column, so the order of these calls is the order
// down the page. The stretch comes last to hold the sections at the top.
QWidget* buildButtonsPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Buttons"), &column);
    addLabelled(column);
    addBusy(column);
    addWide(column);
    addIconActions(column);
    column->addStretch();
    return page;
}

// Holds the address of the builder, so no button is made until the builder is called.
const GalleryRegistration kButtonsPage{
    {QStringLiteral("buttons"), QStringLiteral("Buttons"), &buildButtonsPage, QSize(1100, 760)}};

}  // namespace
