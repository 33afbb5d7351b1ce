/*
 * Draws a fixed-width navigation column: a header that mirrors the session's user, corporation and
 * business, and under it a scrolling tree of menu rows. Changes in the session reach the header
 * through three subscriptions, each with its own show method. The tree comes in through
 * setItems(), which marks the rows as dirty and builds them at once if the menu is visible;
 * otherwise showEvent() builds them. buildMenuItem() makes the rows recursively, and a tap on a
 * leaf with a screen ends in itemSelected(). The two selectors await a dialog and write the choice
 * to the session, not to their buttons.
 */
#include "screens/core/side_menu.h"

#include "config/app_decorations.h"
#include "config/app_depth.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "services/core/auth_service.h"
#include "services/core/sound_service.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/core/menu_group_tile.h"
#include "widgets/core/menu_tile.h"
#include "widgets/core/selection_dialog.h"
#include "widgets/core/selector_button.h"
#include "widgets/core/user_avatar.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/icon_style_toggle_button.h"
#include "widgets/snack_bars.h"
#include "widgets/sound_toggle_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSideMenuPadding = 16;
constexpr int kSideMenuGap = 10;
constexpr int kSideMenuDividerHeight = 32;

QWidget* sideMenuDivider() {
    auto* divider = new AppDivider(kSideMenuDividerHeight);
    divider->setObjectName(QStringLiteral("sideMenuDivider"));
    return divider;
}

}  // namespace

// Keeps a reference to the session without owning it, so the session must outlive the menu.
SideMenu::SideMenu(AuthService& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("sideMenu"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("sideMenuList"));
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    // The stretch pushes the rows to the top and must remain the last item: buildRowsIfNeeded()
    // inserts in front of it and clears the layout down to exactly one item.
    m_listColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sideMenuScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(m_list);
    // QScrollArea::setWidget() switches this property on for the widget it takes, so switching it
    // off has to come afterwards. Otherwise the list would paint a background over the body drawn
    // in paintEvent().
    m_list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    // Scrolling moves the tiles beneath a pointer that stands still, and no mouse movement tells
    // them so. The search is recursive and so is not limited to the top-level rows.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (MenuTile* tile : m_list->findChildren<MenuTile*>()) {
            tile->followPointer();
        }
    });

    // The show methods write to widgets made by buildHeader(), which has run by now. The three
    // direct calls after the subscriptions fill the header with the session's present state.
    m_session.user.subscribe(this, [this] { showUser(); });
    m_session.selectedCorporation.subscribe(this, [this] { showCorporation(); });
    m_session.selectedBusiness.subscribe(this, [this] { showBusiness(); });
    showUser();
    showCorporation();
    showBusiness();
}

QWidget* SideMenu::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sideMenuHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(kSideMenuPadding, kSideMenuPadding, kSideMenuPadding,
                               kSideMenuPadding);
    column->setSpacing(0);

    m_avatar = new UserAvatar;
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(kSideMenuGap);
    m_name =
        new ElidedLabel(QString(), AppTextStyle::toned(appFont(16, 600), AppTextTone::Primary), 1);
    m_name->setObjectName(QStringLiteral("sideMenuUserName"));
    m_name->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_name);
    column->addSpacing(kSideMenuGap);

    m_corporation = new SelectorButton(AppIcons::glyph(u"corporate_fare").value_or(0), QString());
    m_corporation->setObjectName(QStringLiteral("sideMenuCorporation"));
    // The returned task is dropped. A QCoro task starts at once and carries on without its handle,
    // which is why the selector itself checks that the menu still exists after its dialog.
    connect(m_corporation, &QAbstractButton::clicked, this, [this] { showCorporationSelector(); });
    column->addWidget(m_corporation);
    m_business = new SelectorButton(AppIcons::glyph(u"business_center").value_or(0), QString());
    m_business->setObjectName(QStringLiteral("sideMenuBusiness"));
    connect(m_business, &QAbstractButton::clicked, this, [this] { showBusinessSelector(); });
    column->addWidget(m_business);
    column->addSpacing(kSideMenuGap);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // The button's handler captures the session and not the menu, so the logout it starts needs
    // nothing from this widget.
    AuthService* session = &m_session;
    m_signOut = new AppDangerButton(QStringLiteral("Çıkış Yap"), AppIcons::fromSolid(0xF52B),
                                    [session]() -> QCoro::Task<> { return session->logout(); });
    m_signOut->setObjectName(QStringLiteral("sideMenuSignOut"));
    // Replaces just the horizontal policy, so that the button takes the width the two toggles
    // leave over.
    m_signOut->setSizePolicy(QSizePolicy::Expanding, m_signOut->sizePolicy().verticalPolicy());
    row->addWidget(m_signOut, 1);
    row->addWidget(new IconStyleToggleButton);
    row->addWidget(new SoundToggleButton);
    column->addLayout(row);
    column->addWidget(sideMenuDivider());
    return header;
}

// The placeholder "Kullanıcı" stands for "nobody signed in". A user without a name gives an empty
// text instead, and one without a picture an empty address. The corporation and business below
// follow the same pattern.
void SideMenu::showUser() {
    const std::optional<User>& user = m_session.user();
    m_avatar->setPictureUrl(user ? user->picture.value_or(QString()) : QString());
    m_name->setText(user ? user->name.value_or(QString()) : QStringLiteral("Kullanıcı"));
}

void SideMenu::showCorporation() {
    const std::optional<Corporation>& corporation = m_session.selectedCorporation();
    m_corporation->setText(corporation ? corporation->name.value_or(QString())
                                       : QStringLiteral("Şirket Seç"));
}

void SideMenu::showBusiness() {
    const std::optional<Business>& business = m_session.selectedBusiness();
    m_business->setText(business ? business->name.value_or(QString())
                                 : QStringLiteral("İşletme Seç"));
}

// An equal tree is ignored, which spares a rebuild of the rows. While the menu is hidden, several
// calls in a row cost one build, made from the last tree when it is shown.
void SideMenu::setItems(const QList<MenuItem>& items) {
    if (MenuItem::sameTrees(items, m_items)) {
        return;
    }
    m_items = items;
    m_rowsDirty = true;
    if (isVisible()) {
        buildRowsIfNeeded();
    }
}

// The stretch at the end of the column has no widget and is passed over.
QList<QWidget*> SideMenu::rows() const {
    QList<QWidget*> found;
    for (int i = 0; i < m_listColumn->count(); ++i) {
        if (QWidget* widget = m_listColumn->itemAt(i)->widget()) {
            found.append(widget);
        }
    }
    return found;
}

void SideMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    buildRowsIfNeeded();
}

void SideMenu::buildRowsIfNeeded() {
    if (!m_rowsDirty) {
        return;
    }
    m_rowsDirty = false;
    // Empties the column down to the stretch. takeAt() hands the layout item over, so it is
    // deleted here, but the item does not own its widget. The widget goes through deleteLater()
    // because a rebuild may be set off by that row's own signal; hide() takes it off the screen
    // until then.
    while (m_listColumn->count() > 1) {
        QLayoutItem* item = m_listColumn->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Row i goes in at index i, which is always in front of the stretch.
    for (int i = 0; i < m_items.size(); ++i) {
        m_listColumn->insertWidget(i, buildMenuItem(m_items[i], 0));
    }
}

// Makes one row and, for a group, its whole subtree first, since the group tile takes the finished
// child widget. The indent grows with the depth: 16 at depth 0, 36 at depth 1 and 56 at depth 2.
QWidget* SideMenu::buildMenuItem(const MenuItem& item, int depth) {
    const int padding = leftPaddingFor(depth);
    if (item.isGroup()) {
        auto* children = new QWidget;
        auto* column = new QVBoxLayout(children);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const MenuItem& child : item.children) {
            column->addWidget(buildMenuItem(child, depth + 1));
        }
        auto* group = new MenuGroupTile(item, padding, children);
        // Restores the open state before the signal is connected, so that restoring does not write
        // to m_openGroups. The state is stored under the title and is therefore lost when a
        // group's title changes.
        group->setExpanded(m_openGroups.contains(item.title));
        connect(group, &AppExpansionTile::expansionChanged, this,
                [this, title = item.title](bool open) {
                    // QSet's insert() and remove() return different types, and the two branches of
                    // the conditional need a common one, hence the casts to void.
                    open ? void(m_openGroups.insert(title)) : void(m_openGroups.remove(title));
                });
        return group;
    }
    auto* tile = new MenuTile(item, padding);
    // The item is captured by value. The reference points into m_items, which setItems() can
    // replace while the tile still exists.
    connect(tile, &MenuTile::tapped, this, [this, item] { onLeafTapped(item); });
    return tile;
}

// A leaf without a screen gives neither a sound nor a signal.
void SideMenu::onLeafTapped(const MenuItem& item) {
    if (!item.screen) {
        return;
    }
    SoundService::navigate();
    Q_EMIT itemSelected(*item.screen);
}

QCoro::Task<> SideMenu::showCorporationSelector() {
    // A copy, because the dialog answers with an index into the names. Should the session's list
    // change while the dialog is open, index 1 still means the second corporation that was shown.
    const std::vector<Corporation> corporations = m_session.corporations();
    QStringList names;
    for (const Corporation& corporation : corporations) {
        names.append(corporation.name.value_or(QStringLiteral("İsimsiz Şirket")));
    }
    QPointer<SideMenu> self(this);
    const QVariant chosen =
        co_await DialogHost::open(this, new SelectionDialog(kCorporationDialogTitle, names));
    // The menu may have been destroyed while the dialog was open, so this test comes before any
    // use of a member. An invalid variant means that nothing was chosen, and the selection stays
    // as it is.
    if (!self || !chosen.isValid()) {
        co_return;
    }
    const Corporation corporation = corporations.at(size_t(chosen.toInt()));
    m_session.selectCorporation(corporation);
    showSnackBar(this, u"Şirket değiştirildi: "_qs + corporation.name.value_or(QString()));
}

// Works like showCorporationSelector(), on the businesses of the selected corporation. The choice
// is set on the session's observable value, whose subscription refreshes the button's text.
QCoro::Task<> SideMenu::showBusinessSelector() {
    const std::vector<Business> businesses = m_session.businessesOfSelectedCorporation();
    QStringList names;
    for (const Business& business : businesses) {
        names.append(business.name.value_or(QStringLiteral("İsimsiz İşletme")));
    }
    QPointer<SideMenu> self(this);
    const QVariant chosen =
        co_await DialogHost::open(this, new SelectionDialog(kBusinessDialogTitle, names));
    if (!self || !chosen.isValid()) {
        co_return;
    }
    const Business business = businesses.at(size_t(chosen.toInt()));
    m_session.selectedBusiness.set(business);
    showSnackBar(this, u"İşletme değiştirildi: "_qs + business.name.value_or(QString()));
}

// Paints the menu's own body, which also shows behind the rows because the scroll area, its
// viewport and the list are left unfilled.
void SideMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    BoxDecorationPainter::paintBody(painter, QRectF(rect()), getAppBarDecoration());
}
