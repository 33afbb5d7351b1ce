#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "services/cms/rss_service.h"
#include "util/json.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/overlay_dialog.h"

class AppAlertBox;
class AppButton;
class AppDropdownField;
class AppFormField;
class AppIconAction;
class AppLoader;
class AppTagBadge;
class ElidedLabel;
class QVBoxLayout;

// A wait that cannot be dismissed: a small loader and what is being done.
class RssBusyDialog : public OverlayDialog {
    Q_OBJECT

public:
    explicit RssBusyDialog(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// "RSS / Atom Ekle": one address; "Ekle" closes with it trimmed.
class RssAddFeedDialog : public AdminDialog {
    Q_OBJECT

public:
    explicit RssAddFeedDialog(QWidget* parent = nullptr);
    AppFormField* field() const { return m_field; }
    AppButton* addButton() const { return m_add; }
    AppButton* cancelButton() const { return m_cancel; }

private:
    AppFormField* m_field;
    AppButton* m_add;
    AppButton* m_cancel;
};

// One feed item: its title, local date and summary as plain text (they come
// from a foreign feed), the reshare and open actions (both off without a
// link) and the chip of an item already drafted.
class RssItemCard : public QWidget {
    Q_OBJECT

public:
    explicit RssItemCard(const Json& item, QWidget* parent = nullptr);

    QString title() const;
    QString dateLine() const;
    // Empty when no summary shows.
    QString summary() const;
    AppButton* reshareButton() const { return m_reshare; }
    AppButton* openButton() const { return m_open; }
    bool showsSharedChip() const { return m_chip != nullptr; }

    // "dd.MM.yyyy HH:mm" of an ISO-8601 time in local time; empty when it
    // does not parse.
    static QString localTime(const QString& iso);

Q_SIGNALS:
    void reshareRequested();
    void openRequested();

private:
    ElidedLabel* m_title;
    ElidedLabel* m_date = nullptr;
    ElidedLabel* m_summary = nullptr;
    AppButton* m_reshare;
    AppButton* m_open;
    AppTagBadge* m_chip = nullptr;
};

// "RSS Okuyucu": the subscriptions and the items of the chosen one, which
// can be opened in the browser (http and https only) or reshared as a draft
// post of a site after the server found the page readable. Items asked for
// a feed left meanwhile are dropped.
class RssReaderScreen : public QWidget {
    Q_OBJECT

public:
    explicit RssReaderScreen(QWidget* parent = nullptr);

    AppDropdownField* feedField() const { return m_feedField; }
    AppIconAction* addButton() const { return m_add; }
    AppIconAction* deleteButton() const { return m_delete; }
    AppAlertBox* emptyAlert() const { return m_empty; }
    AppLoader* itemsLoader() const { return m_loader; }
    QList<RssItemCard*> itemCards() const;

    const std::vector<Json>& feeds() const { return m_feeds; }
    const std::vector<Json>& items() const { return m_items; }
    std::optional<QString> selectedFeedId() const { return m_selected; }
    bool isLoadingFeeds() const { return m_loadingFeeds; }
    bool isLoadingItems() const { return m_loadingItems; }
    // Whether a reshare is under way (checking, asking, drafting).
    bool isResharing() const { return m_resharing; }

    void chooseFeed(const QString& id);
    QCoro::Task<> loadFeeds();
    QCoro::Task<> loadItems();
    QCoro::Task<> addFeed();
    QCoro::Task<> deleteFeed();
    QCoro::Task<> reshare(Json item);
    // Opens the item's link in the browser when it is an http or https one.
    void openSource(const Json& item);

private:
    void showFeeds();
    void showItems();

    RssService m_service;
    std::vector<Json> m_feeds;
    std::vector<Json> m_items;
    std::optional<QString> m_selected;
    bool m_loadingFeeds = false;
    bool m_loadingItems = false;
    bool m_resharing = false;
    uint64_t m_latestItems = 0;

    AppDropdownField* m_feedField = nullptr;
    AppIconAction* m_add = nullptr;
    AppIconAction* m_delete = nullptr;
    AppAlertBox* m_empty = nullptr;
    AppLoader* m_loader = nullptr;
    QVBoxLayout* m_itemColumn = nullptr;
};
