#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "models/media/media_file.h"
#include "models/media/media_scope.h"

class AppChoiceChip;
class AppEmptyState;
class AppIconAction;
class AppButton;
class MediaController;
class MediaFileCard;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ScrollPaging;
class SessionContext;

// "Dosya Kütüphanesi": the stored files of the chosen scope, narrowed by
// type and name, paged as the list scrolls and until its rows fill the view.
// The state lives in the registry's MediaController, so a reopened screen
// keeps scope and filters.
class MediaLibraryScreen : public QWidget {
    Q_OBJECT

public:
    explicit MediaLibraryScreen(QWidget* parent = nullptr);

    enum class View { Loading, Empty, List };
    View view() const;

    QLineEdit* searchField() const { return m_search; }
    // The scope chips shown, "Dosyalarım" first.
    QList<AppChoiceChip*> scopeChips() const { return m_scopeChips; }
    QList<AppChoiceChip*> typeChips() const { return m_typeChips; }
    QList<MediaFileCard*> cards() const;
    // The progress row under the list, while further pages may come.
    QWidget* moreRow() const { return m_more; }
    QScrollArea* scroller() const { return m_scroll; }
    AppIconAction* refreshButton() const { return m_refresh; }
    AppButton* uploadButton() const { return m_upload; }
    AppButton* downloadsButton() const { return m_downloads; }

    // The first page again, as "Yenile", F5 and a pull do.
    QCoro::Task<> reload();
    QCoro::Task<> download(MediaFile file);
    QCoro::Task<> changeVisibility(MediaFile file);
    QCoro::Task<> confirmDelete(MediaFile file);
    // The upload sheet over the window.
    void openUpload();
    // The content search as a page over the library.
    void openSearch();
    // The downloads page; the library reloads when it reports a finished job.
    QCoro::Task<> openDownloads();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFilters();
    void rebuildScopeChips();
    void rebuildTypeChips();
    // Builds the cards of the controller's files; unless `anew`, a list that
    // grew at its end only gets the new cards.
    void rebuildList(bool anew);
    void showState();
    // A refresh the screen started: once its page is in, further pages come
    // while the view is not full.
    QCoro::Task<> pageOnAfter(QCoro::Task<bool> refreshing);

    MediaController& m_controller;
    SessionContext& m_session;
    QLineEdit* m_search = nullptr;
    QWidget* m_scopeRow = nullptr;
    QWidget* m_typeRow = nullptr;
    QList<AppChoiceChip*> m_scopeChips;
    QList<AppChoiceChip*> m_typeChips;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_listColumn = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_more = nullptr;
    std::vector<MediaFile> m_shownFiles;  // what the cards show, in order
    uint64_t m_listBuilds = 0;            // builds that made cards or cleared the list
    QScrollArea* m_scroll = nullptr;
    ScrollPaging* m_paging = nullptr;
    AppIconAction* m_refresh = nullptr;
    AppButton* m_upload = nullptr;
    AppButton* m_downloads = nullptr;
};
