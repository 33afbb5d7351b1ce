/*
 * Lets the user search for people and pick one, closing with the picked user's id. The button and
 * the Enter key both start search(), which awaits the service, stores the answer in m_found and
 * has showFound() turn it into one clickable row per user. A row knows only its index, which
 * choose() looks up in m_found, so the stored list and the visible rows must change together.
 */
#include "widgets/admin/add_sender_dialog.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "models/admin/notification_texts.h"
#include "services/admin/notification_admin_service.h"
#include "util/mount_guard.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddSenderDialog::AddSenderDialog(QWidget* parent)
    : AdminDialog(QStringLiteral("Gönderici ekle"), kWidth, false, parent)
    , m_text(new TextController({}, this)) {
    setObjectName(QStringLiteral("addSenderDialog"));
    auto* searchRow = new QHBoxLayout;
    auto* field = new AppFormField(m_text, QStringLiteral("Kullanıcı ara"));
    field->setObjectName(QStringLiteral("senderSearchField"));
    searchRow->addWidget(field, 1);
    auto* searchButton = new AppIconAction(
        AppIcons::kSearch, [] { return AppTokens::accentReadable(); }, [this] { search(); },
        QStringLiteral("Ara"));
    searchButton->setObjectName(QStringLiteral("senderSearchButton"));
    searchRow->addWidget(searchButton, 0, Qt::AlignTop);
    content()->addLayout(searchRow);
    // Enter in the field does the same as the search button; the connection is made only if the
    // field has a line edit.
    if (QLineEdit* line = field->lineEdit()) {
        connect(line, &QLineEdit::returnPressed, this, [this] { search(); });
    }
    m_list = new QVBoxLayout;
    m_list->setSpacing(2);
    content()->addLayout(m_list);
    auto* close =
        new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] { dismiss(); });
    close->setObjectName(QStringLiteral("senderDialogClose"));
    actions()->addWidget(close);
}

QCoro::Task<> AddSenderDialog::search() {
    // Set up before the await and tested after it, on success and on failure alike, before the
    // dialog is touched again.
    MountGuard guard(this);
    // Copied before the await, so typing during the request does not alter what is searched for.
    const QString text = m_text->text();
    try {
        std::vector<Json> users = co_await NotificationAdminService().searchUsers(text);
        if (!guard) {
            co_return;
        }
        // Replaced only once the whole answer has arrived; after a failure the old rows still
        // match the old list.
        m_found = std::move(users);
        showFound();
    } catch (const std::exception&) {
        // The list stays as it was; the failure is said like the console's own search.
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Arama başarısız."));
        }
    }
}

void AddSenderDialog::showFound() {
    // The rows of the previous search go first, as their indices refer to a list that has just
    // been replaced.
    clearLayout(m_list);
    for (int i = 0; i < int(m_found.size()); ++i) {
        auto* row = new QPushButton(NotificationTexts::userLabel(m_found[size_t(i)]));
        row->setObjectName(QStringLiteral("senderCandidate"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; }"));
        connect(row, &QPushButton::clicked, this, [this, i] { choose(i); });
        m_list->addWidget(row);
    }
    relayout();
}

void AddSenderDialog::choose(int index) {
    // An index outside the current list does nothing and leaves the dialog open.
    if (index >= 0 && index < int(m_found.size())) {
        dismiss(NotificationTexts::idOf(m_found[size_t(index)]));
    }
}
