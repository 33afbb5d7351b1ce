/*
 * Shows a terminal's live status in a dialog and its users in a bottom sheet, both fed by a shared
 * PdksDeviceController. Each view subscribes to a loading flag and a result, and rebuilds its
 * whole body when either changes. Neither constructor starts a load: it shows what the controller
 * holds at that time, and the sheet's refresh button asks for the list again. User cards only
 * report a menu choice through callbacks; the sheet turns these into controller calls, asking
 * first for a new name or for a confirmation before deleting.
 */
#include "widgets/personnel/pdks_device_user_views.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "util/mount_guard.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_divider.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/media/media_glyphs.h"
#include "widgets/menu_entry.h"
#include "widgets/personnel/pdks_device_card.h"
#include "widgets/surface_box.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// Falls back to the given icon when the name is unknown, so the result can be drawn without a
// further check.
char32_t deviceUserGlyph(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

QColor deviceUserReadable(QRgb color) {
    return AppTokens::readable(QColor::fromRgba(color));
}

ElidedLabel* deviceMutedText(const QString& text) {
    auto* label = new ElidedLabel(text, AppTextStyles::bodyMd(), 0);
    label->setColor(AppTokens::textSecondary());
    return label;
}

QWidget* deviceCentredLoader() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->addStretch(1);
    auto* loader = new AppLoader;
    loader->setObjectName(QStringLiteral("progressIndicator"));
    row->addWidget(loader);
    row->addStretch(1);
    return box;
}

// Empties a column for refilling. takeAt() hands over the layout item, which must be deleted here,
// but not the widget in it. The widget is hidden at once and deleted later, because a rebuild can
// be set off from inside that widget's own signal handler. The column may hold only widgets and
// stretches: the widgets of a nested layout would be left behind.
void clearDeviceColumn(QVBoxLayout* column) {
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

DeviceStatusDialog::DeviceStatusDialog(PdksDeviceController& controller, const PdksDevice& device,
                                       QWidget* parent)
    : AdminDialog(device.deviceName.value_or(QStringLiteral("Cihaz Durumu")), 440, false, parent)
    , m_controller(controller)
    , m_device(device) {
    setObjectName(QStringLiteral("deviceStatusDialog"));
    setTitleIcon(deviceUserGlyph(u"monitor_heart", AppIcons::kSettings),
                 [] { return deviceUserReadable(PdksColors::kCyan); });
    // The rows get a column of their own, so that rebuild() can empty it without touching anything
    // else in the dialog.
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(6);
    content()->addWidget(body);
    auto* close = new AppSecondaryButton(QStringLiteral("Kapat"), std::nullopt, [this] {
        dismiss();
    });
    close->setObjectName(QStringLiteral("statusCloseButton"));
    actions()->addWidget(close);
    // The flag and the result change separately, so both are watched; a rebuild between the two
    // simply shows the state at that point.
    controller.isStatusLoading.subscribe(this, [this] { rebuild(); });
    controller.deviceStatus.subscribe(this, [this] { rebuild(); });
    rebuild();
}

// Picks one of three bodies: the loader, the "no status" text or the rows. Loading is tested
// first, so a result left from before is not shown while a new one is on its way. Each way out
// calls relayout(), as the amount of content differs between them.
void DeviceStatusDialog::rebuild() {
    clearDeviceColumn(m_body);
    if (m_controller.isStatusLoading()) {
        m_body->addWidget(deviceCentredLoader());
        relayout();
        return;
    }
    const std::optional<PdksDeviceStatus>& status = m_controller.deviceStatus();
    if (!status) {
        auto* none = deviceMutedText(QStringLiteral("Durum alınamadı."));
        none->setObjectName(QStringLiteral("statusMissing"));
        m_body->addWidget(none);
        relayout();
        return;
    }
    m_body->addWidget(new AppDivider(8));
    // Holds pointers to the optionals inside the controller's status rather than copies. They are
    // valid here because the table is used up within this call; do not keep them longer.
    const std::pair<const char*, const std::optional<QString>*> rows[] = {
        {"Cihaz Adı (Fiziksel)", &status->reportedName},
        {"Cihaz Saati", &status->reportedTime},
        {"Toplam Kullanıcı", &status->usersTotal},
        {"Normal Kullanıcı", &status->usersNormal},
        {"Yönetici", &status->usersManager},
        {"Parmak İzi", &status->fingerprints},
        {"Yüz Kaydı", &status->faces},
        {"Şifre", &status->passwords},
        {"Kart", &status->cards},
        {"Toplam Log", &status->logsTotal},
        {"Firmware", &status->firmware},
    };
    for (const auto& [label, value] : rows) {
        // Values the terminal did not report, or reported as empty text, get no row. With only a
        // user total of "12" and a firmware text set, the dialog shows two rows.
        if (!*value || (*value)->isEmpty()) {
            continue;
        }
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("statusRow"));
        row->setAccessibleName(QString::fromUtf8(label));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* key = new ElidedLabel(QString::fromUtf8(label), AppTextStyles::labelKey(), 1);
        key->setColor(AppTokens::textSecondary());
        // One fixed width for the labels of all rows makes their values start at the same place.
        key->setFixedWidth(150);
        line->addWidget(key);
        auto* shown = new ElidedLabel(**value, AppTextStyles::labelValue(), 1);
        shown->setObjectName(QStringLiteral("statusValue"));
        line->addWidget(shown, 1);
        m_body->addWidget(row);
    }
    relayout();
}

// Builds the card once from its own copy of the user; nothing here updates it later. A changed
// user is shown by the sheet's rebuild(), which replaces the cards.
PdksDeviceUserCard::PdksDeviceUserCard(const PdksDeviceUser& user, PdksDeviceUserActions actions,
                                       QWidget* parent)
    : QWidget(parent), m_user(user), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("pdksDeviceUserCard"));
    const bool manager = user.isManager();
    // Chosen once and used for both the icon and the privilege text, so the two agree.
    const QRgb privilegeColor = manager ? PdksColors::kPurple : PdksColors::kCyan;
    auto* surface = new SurfaceBox(
        [] { return SurfaceBox::outlined(AppTokens::raisedBg(), AppTokens::cardBorder(), 1, 10); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);

    auto* tile = new GlyphView(manager ? deviceUserGlyph(u"admin_panel_settings", AppIcons::kSettings)
                                       : deviceUserGlyph(u"badge", AppIcons::kSettings),
                               24, deviceUserReadable(privilegeColor));
    tile->setObjectName(manager ? QStringLiteral("managerTile") : QStringLiteral("userTile"));
    row->addWidget(tile, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* name = new ElidedLabel(user.userName.value_or(QStringLiteral("İsimsiz Kullanıcı")),
                                 AppTextStyles::cardTitle(), 1);
    name->setObjectName(QStringLiteral("userName"));
    head->addWidget(name, 1);
    auto* state = new AppTagBadge(
        user.isEnabled() ? QStringLiteral("Aktif") : QStringLiteral("Pasif"),
        QColor::fromRgba(user.isEnabled() ? PdksColors::kGreen : PdksColors::kRed));
    state->setObjectName(QStringLiteral("userState"));
    head->addWidget(state);
    column->addLayout(head);
    column->addWidget(new ElidedLabel(
        QStringLiteral("Çalışan: ") + user.systemUserName.value_or(QStringLiteral("Kayıt Yok")),
        AppTextStyles::bodySm(), 1));
    auto* number = new QHBoxLayout;
    number->setSpacing(8);
    // A user without a number is still listed, with "-" in its place, but the sheet's actions do
    // nothing for it.
    number->addWidget(new ElidedLabel(
        QStringLiteral("PDKS ID: ") +
            (user.userId ? QString::number(*user.userId) : QStringLiteral("-")),
        AppTextStyles::bodySm(), 1));
    auto* privilege = new ElidedLabel(
        manager ? QStringLiteral("Yönetici") : QStringLiteral("Kullanıcı"), AppTextStyles::bodySm(),
        1);
    privilege->setObjectName(QStringLiteral("userPrivilege"));
    privilege->setColor(deviceUserReadable(privilegeColor));
    number->addWidget(privilege);
    number->addStretch(1);
    column->addLayout(number);
    row->addLayout(column, 1);

    m_menuButton = new GlyphButton(MediaGlyphs::kMoreVert, 22,
                                   AppTokens::textSecondary());
    m_menuButton->setObjectName(QStringLiteral("userMenuButton"));
    m_menuButton->setToolTip(QStringLiteral("İşlemler"));
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] { openMenu(); });
    row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

// Builds a new menu for each opening, closing one that is still open. The labels name the result
// of the action, not the present state: an enabled manager is offered "Kullanıcıya Düşür" and
// "Pasif Et".
QMenu* PdksDeviceUserCard::openMenu() {
    if (m_menu) {
        m_menu->close();
    }
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("userActionMenu"));
    // Closing the menu also deletes it, so the menus do not pile up as children of the card. A
    // caller may use the returned pointer only while the menu is open.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool manager = m_user.isManager();
    const bool enabled = m_user.isEnabled();
    const struct {
        const char* value;
        QString label;
        char32_t glyph;
        std::optional<QColor> color;
    } rows[] = {
        {"name", QStringLiteral("Adı Değiştir"), AppIcons::kEdit, std::nullopt},
        {"privilege",
         manager ? QStringLiteral("Kullanıcıya Düşür") : QStringLiteral("Yöneticiye Yükselt"),
         deviceUserGlyph(u"admin_panel_settings", AppIcons::kSettings),
         deviceUserReadable(PdksColors::kPurple)},
        {"enable", enabled ? QStringLiteral("Pasif Et") : QStringLiteral("Aktif Et"),
         enabled ? deviceUserGlyph(u"close", AppIcons::kDelete)
                 : deviceUserGlyph(u"check_circle_outline", AppIcons::kEdit),
         deviceUserReadable(enabled ? PdksColors::kOrange : PdksColors::kGreen)},
        {"delete", QStringLiteral("Cihazdan Sil"), AppIcons::kDelete,
         deviceUserReadable(PdksColors::kRed)},
    };
    for (const auto& row : rows) {
        const QString value = QString::fromLatin1(row.value);
        if (value == u"delete") {
            // Sets the delete entry apart from the three that can be undone.
            m_menu->addSeparator();
        }
        auto* entry = new MenuEntry(row.glyph, row.label, row.color, m_menu);
        entry->setData(value);
        // The value is captured by copy because the loop's local is gone by the time an entry is
        // chosen.
        connect(entry, &QAction::triggered, this, [this, value] { choose(value); });
        m_menu->addAction(entry);
    }
    // Opens just below the button, aligned with its left edge. popup() returns at once, unlike
    // exec(), so the choice arrives later through the triggered signals.
    m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    return m_menu;
}

// Maps a menu value to its callback. Any value other than the first three runs remove, so a new
// menu row needs a branch of its own here, or choosing it would start a deletion.
void PdksDeviceUserCard::choose(const QString& value) {
    const std::function<void(PdksDeviceUser)>& action =
        value == u"name"        ? m_actions.rename
        : value == u"privilege" ? m_actions.togglePrivilege
        : value == u"enable"    ? m_actions.toggleEnabled
                                : m_actions.remove;
    // An unset callback is skipped. The call may make the sheet rebuild while it runs; this card
    // and its callbacks survive that, because clearDeviceColumn() deletes widgets later and not at
    // once.
    if (action) {
        action(m_user);
    }
}

DeviceUserManagementSheet::DeviceUserManagementSheet(PdksDeviceController& controller,
                                                     const PdksDevice& device, QWidget* parent)
    : OverlayDialog(parent), m_controller(controller), m_device(device) {
    setObjectName(QStringLiteral("deviceUserSheet"));
    m_panel = new SurfaceBox(
        [] { return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::cardBorder(), 1, 16); });
    m_panel->setObjectName(QStringLiteral("deviceUserSheetPanel"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(8);

    m_handle = new QWidget;
    m_handle->setObjectName(QStringLiteral("sheetHandle"));
    m_handle->setFixedSize(48, 14);
    m_handle->setCursor(Qt::SizeVerCursor);
    m_handle->setAutoFillBackground(false);
    // The handle is a plain QWidget, so its mouse moves are caught in eventFilter() rather than in
    // a class of its own.
    m_handle->installEventFilter(this);
    auto* grip = new QWidget(m_handle);
    // Centres the 36 by 4 bar in the 48 by 14 handle: (48 - 36) / 2 = 6 and (14 - 4) / 2 = 5. The
    // larger handle around it is easier to grab.
    grip->setGeometry(6, 5, 36, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                            .arg(AppTokens::textDisabled().name(QColor::HexArgb)));
    // Without this the bar would receive the presses on it, and the filter, which watches the
    // handle only, would not see the drag begin there as its own.
    grip->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_handle, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        new GlyphView(deviceUserGlyph(u"people_alt", AppIcons::kSettings), 22, AppTokens::accentReadable()));
    auto* title = new ElidedLabel(
        device.deviceName.value_or(QStringLiteral("Cihaz")) + QStringLiteral(" — Kullanıcılar"),
        AppTextStyles::sectionHeading(), 1);
    title->setObjectName(QStringLiteral("sheetTitle"));
    header->addWidget(title, 1);
    auto* refresh = new AppIconAction(AppIcons::kRefresh, [] { return AppTokens::accentReadable(); },
                                      [this] {
                                          m_controller.loadUserList(this, deviceId());
                                      });
    refresh->setObjectName(QStringLiteral("sheetRefresh"));
    refresh->setToolTip(QStringLiteral("Yenile"));
    header->addWidget(refresh);
    column->addLayout(header);
    column->addWidget(new AppDivider(8));

    auto* scroller = new QScrollArea;
    // Lets the body follow the width of the scroll area, so the cards fill it instead of keeping
    // their own size.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    scroller->setWidget(body);
    column->addWidget(scroller, 1);

    setPanel(m_panel);
    // Caps the panel at 720: a width of 1000 gives 720, a width of 500 stays 500.
    setPanelWidthRule([](int width) { return std::min(width, 720); });
    controller.isUserListLoading.subscribe(this, [this] { rebuild(); });
    controller.deviceUsers.subscribe(this, [this] { rebuild(); });
    rebuild();
}

// A device without an id yields an empty string, which is then passed to the controller as it is.
QString DeviceUserManagementSheet::deviceId() const {
    return m_device.id.value_or(QString());
}

// Keeps the share of the height between the two limits, so a drag can neither close the sheet nor
// push it past its maximum.
void DeviceUserManagementSheet::setHeightFraction(qreal fraction) {
    m_fraction = std::clamp(fraction, kMinimumHeight, kMaximumHeight);
    placePanel();
}

// Turns the fraction into pixels: with a height of 800 and a fraction of 0.5 the panel is 400 tall
// with 400 above it. A height of 0, as before the first layout, still gives the panel 1 pixel.
void DeviceUserManagementSheet::placePanel() {
    const int tall = qRound(height() * m_fraction);
    m_panel->setFixedHeight(std::max(tall, 1));
    // Against the window's bottom edge, the rest of the height above it.
    setInsets(QMargins(0, std::max(0, height() - tall), 0, 0));
}

void DeviceUserManagementSheet::resizeEvent(QResizeEvent* event) {
    // Done before the base class handles the event, so that it already finds the new panel height
    // and insets.
    placePanel();
    OverlayDialog::resizeEvent(event);
}

// Resizes the sheet while the handle is dragged with the left button. The height test also
// protects the division below from a zero height.
bool DeviceUserManagementSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_handle && event->type() == QEvent::MouseMove && height() > 0) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() & Qt::LeftButton) {
            // The handle moves along with the panel, so its local coordinates would shift during
            // the drag. The global position mapped to the sheet gives a steady reference: at y =
            // 200 of 800 the fraction is (800 - 200) / 800 = 0.75.
            const QPoint at = mapFromGlobal(move->globalPosition().toPoint());
            setHeightFraction(qreal(height() - at.y()) / height());
            return true;
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}

// Loading is tested before the empty list, so "no users" appears only once a load is over. The
// stretch at the end of each branch keeps the content at the top of the scroll area.
void DeviceUserManagementSheet::rebuild() {
    clearDeviceColumn(m_body);
    if (m_controller.isUserListLoading()) {
        m_body->addWidget(deviceCentredLoader());
        m_body->addStretch(1);
        return;
    }
    if (m_controller.deviceUsers.isEmpty()) {
        auto* none = deviceMutedText(QStringLiteral("Bu cihazda kayıtlı kullanıcı bulunamadı."));
        none->setObjectName(QStringLiteral("noUsers"));
        m_body->addWidget(none);
        m_body->addStretch(1);
        return;
    }
    // Each card gets a copy of these callbacks. They capture the sheet, which holds the cards in
    // its body. The single-step changes go straight to the controller, while renaming and deleting
    // go through a dialog first.
    PdksDeviceUserActions actions{
        .rename = [this](PdksDeviceUser user) { renameUser(std::move(user)); },
        .togglePrivilege =
            [this](PdksDeviceUser user) {
                if (user.userId) {
                    // Sends the opposite of the privilege the card was built with: a manager
                    // becomes a user, anyone else a manager.
                    m_controller.changeUserPrivilege(
                        this, deviceId(), *user.userId,
                        user.isManager() ? PdksDeviceUser::kUser : PdksDeviceUser::kManager);
                }
            },
        .toggleEnabled =
            [this](PdksDeviceUser user) {
                if (user.userId) {
                    m_controller.enableUser(this, deviceId(), *user.userId, !user.isEnabled());
                }
            },
        .remove = [this](PdksDeviceUser user) { confirmDelete(std::move(user)); },
    };
    for (const PdksDeviceUser& user : m_controller.deviceUsers.items()) {
        m_body->addWidget(new PdksDeviceUserCard(user, actions));
    }
    m_body->addStretch(1);
}

// Takes the user by value, so the coroutine has its own copy: the card and the list entry it came
// from may be replaced while the dialog is open.
QCoro::Task<> DeviceUserManagementSheet::renameUser(PdksDeviceUser user) {
    if (!user.userId) {
        co_return;
    }
    // Created before the first co_await, so that it covers the whole time the sheet could be
    // destroyed in.
    MountGuard guard(this);
    auto* dialog = new AdminDialog(QStringLiteral("Adı Değiştir"), 400);
    dialog->setObjectName(QStringLiteral("renameUserDialog"));
    auto* text = new TextController(user.userName.value_or(QString()), dialog);
    auto* field = new AppFormField(text, QStringLiteral("Yeni Ad"));
    field->setObjectName(QStringLiteral("newNameField"));
    dialog->content()->addWidget(field);
    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [dialog] { dialog->dismiss(); });
    cancel->setObjectName(QStringLiteral("renameCancel"));
    // Dismissing with a string is what marks the answer as saved; the cancel button dismisses
    // without a value.
    auto* save = new AppPrimaryButton(QStringLiteral("Kaydet"), std::nullopt, [dialog, text] {
        dialog->dismiss(text->text().trimmed());
    });
    save->setObjectName(QStringLiteral("renameSave"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(save);
    if (QLineEdit* line = field->lineEdit()) {
        line->setFocus();
    }
    QCoro::Task<QVariant> asking = DialogHost::open(this, dialog);
    const QVariant answer = co_await std::move(asking);
    // A cancelled dialog gives a QVariant that holds no QString. The guard comes first, because
    // the code below uses the sheet and its controller.
    if (!guard || answer.typeId() != QMetaType::QString) {
        co_return;
    }
    QString id = deviceId();
    QString name = answer.toString();
    QCoro::Task<bool> renaming = m_controller.changeUserName(this, std::move(id), *user.userId,
                                                             std::move(name));
    co_await std::move(renaming);
}

QCoro::Task<> DeviceUserManagementSheet::confirmDelete(PdksDeviceUser user) {
    if (!user.userId) {
        co_return;
    }
    MountGuard guard(this);
    // A user without a name is shown by number, such as "42". value_or() needs its argument even
    // when there is a name, so the number is read in either case and the check above must stay
    // before this line.
    const QString named =
        user.userName.value_or(QString::number(*user.userId));
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Kullanıcıyı Sil"),
        u'"' + named +
            QStringLiteral("\" kullanıcısı cihazdan kalıcı olarak silinecek. Bu işlem geri "
                           "alınamaz!"),
        QStringLiteral("İptal"), QStringLiteral("Sil"), 420, nullptr, AppButton::Variant::Danger);
    dialog->setTitleIcon(AppIcons::kDelete, [] { return deviceUserReadable(PdksColors::kRed); });
    QCoro::Task<bool> asking = ConfirmDialog::ask(this, dialog);
    const bool confirmed = co_await std::move(asking);
    // Nothing is deleted without a clear yes, nor when the sheet has gone while the question was
    // open.
    if (!guard || !confirmed) {
        co_return;
    }
    QString id = deviceId();
    QCoro::Task<bool> deleting = m_controller.deleteUser(this, std::move(id), *user.userId);
    // The result is not used here; a change to deviceUsers reaches the sheet through its
    // subscription.
    co_await std::move(deleting);
}
