/*
 * Runs the load, retry and apply cycle shared by the role dialogs. reload() shows the loader and
 * starts load(), which fetches the group paths, passes them to the subclass through takePaths()
 * and ends in Failed or Loaded. showState() then builds the face for that state from scratch. The
 * constructor does not start the read; a subclass calls reload() once its own members are ready.
 */
#include "widgets/admin/role_assignment_dialog.h"

#include "config/app_icons.h"
#include "config/app_text_theme.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "services/core/user_service.h"
#include "util/console.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/apply_text_style.h"
#include "widgets/glyph_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

// An exception_ptr can only be read by throwing it again. The pointer must not be null; load()
// calls this only after a failure. Anything not derived from std::exception gives the fixed
// "unknown error" text.
QString roleLoadErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("bilinmeyen hata");
    }
}

}  // namespace

RoleAssignmentDialog::RoleAssignmentDialog(const QString& title, int width, UserService& service,
                                           QString userId)
    : AdminDialog(title, width), m_service(service), m_userId(std::move(userId)) {
    // A stray click must not throw away the administrator's choices.
    setBarrierDismissible(false);
}

QString RoleAssignmentDialog::loadFailedLine() const {
    return QStringLiteral("Mevcut yetkiler yüklenirken hata: ");
}

void RoleAssignmentDialog::reload() {
    m_state = State::Loading;
    showState();
    load();
}

QCoro::Task<> RoleAssignmentDialog::load() {
    // The dialog can be closed and destroyed while the read is awaited. What is needed across the
    // wait is therefore kept in locals of the coroutine, and members are reached only through
    // `self` afterwards.
    QPointer<RoleAssignmentDialog> self(this);
    // Each read takes the next number. If read 1 is still under way when read 2 starts, m_loads is
    // 2, and the late answer of read 1 is dropped instead of overwriting the newer one.
    const int load = ++m_loads;
    UserService& service = m_service;
    const QString userId = m_userId;
    std::exception_ptr failure;
    QStringList paths;
    try {
        paths = co_await service.fetchUserGroupPathsOrThrow(userId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Closed meanwhile, or a newer read started.
    if (!self || load != self->m_loads) {
        co_return;
    }
    if (!failure) {
        // Paths that arrive but can't be understood count as a failed read too, so the dialog
        // never offers to apply a half-read selection.
        try {
            self->takePaths(paths);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The cause goes to the console only; the dialog shows a fixed text.
        AppConsole::line(self->loadFailedLine() + roleLoadErrorText(failure));
    }
    self->m_state = failure ? State::Failed : State::Loaded;
    self->showState();
}

// Both layouts are emptied first, so nothing of the former face, its buttons included, stays
// behind. m_state has to be set before the call.
void RoleAssignmentDialog::showState() {
    clearLayout(content());
    clearLayout(actions());
    actions()->addStretch(1);
    switch (m_state) {
        case State::Loading: {
            auto* loader = new AppLoader;
            loader->setObjectName(QStringLiteral("roleDialogLoader"));
            loader->setMinimumHeight(160);
            content()->addWidget(loader);
            break;
        }
        case State::Failed: {
            content()->addWidget(buildFailure());
            auto* close = new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt,
                                                 [this] { dismiss(); });
            close->setObjectName(QStringLiteral("roleDialogClose"));
            auto* retry = new AppPrimaryButton(QStringLiteral("Tekrar Dene"), std::nullopt,
                                               [this] { reload(); });
            retry->setObjectName(QStringLiteral("roleDialogRetry"));
            actions()->addWidget(close);
            actions()->addWidget(retry);
            break;
        }
        case State::Loaded: {
            content()->addWidget(buildRoles(), 1);
            auto* cancel = new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt,
                                                  [this] { dismiss(); });
            cancel->setObjectName(QStringLiteral("roleDialogCancel"));
            // result() is asked at the moment of the click and so carries the latest choices,
            // whereas "İptal" closes without a value.
            auto* apply = new AppPrimaryButton(QStringLiteral("Yetkileri Uygula"), applyIcon(),
                                               [this] { dismiss(result()); });
            apply->setObjectName(QStringLiteral("roleDialogApply"));
            actions()->addWidget(cancel);
            actions()->addWidget(apply);
            break;
        }
    }
    relayout();
}

QWidget* RoleAssignmentDialog::buildFailure() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("roleDialogFailure"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(12);
    column->addWidget(new GlyphView(AppIcons::kCloudOff, 48, AppTokens::textSecondary()), 0,
                      Qt::AlignHCenter);
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* heading = new QLabel(QStringLiteral("Mevcut yetkiler yüklenemedi"));
    heading->setObjectName(QStringLiteral("roleDialogFailureHeading"));
    applyTextStyle(heading, theme.style(AppTextTheme::Role::TitleMedium));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* text = new QLabel(QStringLiteral(
        "Bağlantı zayıf veya sunucu yoğun olabilir. Yetkiler eksik görünmesin diye liste "
        "açılmadı; lütfen tekrar deneyin."));
    text->setObjectName(QStringLiteral("roleDialogFailureText"));
    applyTextStyle(text, theme.style(AppTextTheme::Role::BodyMedium));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    return view;
}
