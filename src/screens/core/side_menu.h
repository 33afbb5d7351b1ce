#pragma once

#include "config/menu_item.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

class AppDangerButton;
class AuthService;
class ElidedLabel;
class IconStyleToggleButton;
class MenuTile;
class QVBoxLayout;
class SelectorButton;
class SoundToggleButton;
class UserAvatar;

// The navigation column of the main layout (fixed at the left on wide
// windows, the drawer on narrow ones). Its header shows who is signed in and
// lets the user switch the selected corporation and business, sign out and
// flip the icon style and the sounds; below it the menu tree the layout
// computed scrolls, with groups that open and hoverable leaves. Everything it
// shows comes from the session and redraws when the session changes.
class SideMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 250;
    static constexpr int kDepthIndent = 20;
    static constexpr int kRowPadding = 16;

    static inline const QString kCorporationDialogTitle = QStringLiteral("Şirket Seçin");
    static inline const QString kBusinessDialogTitle = QStringLiteral("İşletme Seçin");

    explicit SideMenu(AuthService& session, QWidget* parent = nullptr);

    // The tree to show; the rows are built when the menu is next shown.
    void setItems(const QList<MenuItem>& items);
    const QList<MenuItem>& items() const { return m_items; }
    // The row padding of an entry at `depth`.
    static int leftPaddingFor(int depth) { return kRowPadding + kDepthIndent * depth; }

    UserAvatar* avatar() const { return m_avatar; }
    ElidedLabel* nameLabel() const { return m_name; }
    SelectorButton* corporationButton() const { return m_corporation; }
    SelectorButton* businessButton() const { return m_business; }
    AppDangerButton* signOutButton() const { return m_signOut; }
    // The rows built so far (top-level groups and leaves, in order).
    QList<QWidget*> rows() const;

    QCoro::Task<> showCorporationSelector();
    QCoro::Task<> showBusinessSelector();

Q_SIGNALS:
    // A leaf with a screen was chosen.
    void itemSelected(const QString& screenKey);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildMenuItem(const MenuItem& item, int depth);
    void buildRowsIfNeeded();
    void onLeafTapped(const MenuItem& item);
    void showUser();
    void showCorporation();
    void showBusiness();

    AuthService& m_session;
    QList<MenuItem> m_items;
    bool m_rowsDirty = true;
    QSet<QString> m_openGroups;  // kept across rebuilds of the tree
    UserAvatar* m_avatar = nullptr;
    ElidedLabel* m_name = nullptr;
    SelectorButton* m_corporation = nullptr;
    SelectorButton* m_business = nullptr;
    AppDangerButton* m_signOut = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};
