/*
 * Fetches posts a page at a time into one growing list. listRequest() turns the filters and
 * m_currentPage into a request; grid() sends it, then replaces or extends the list, and the page
 * number moves on only after a full page. m_reloads ties a fetch to the refresh it belongs to: a
 * refresh or the end of the scope raises it, and an answer that returns to a different number is
 * discarded.
 */
#include "controllers/cms/post_controller.h"

#include <QPointer>

#include <algorithm>
#include <limits>

#include "controllers/cms/site_category_controller.h"
#include "util/registry.h"

namespace {

const QString kLoadFailed = QStringLiteral("İçerikler yüklenirken hata oluştu.");

// A missing date counts as earlier than any date.
int64_t sortKey(const std::optional<DateTime>& value) {
    return value ? value->microsecondsSinceEpoch() : std::numeric_limits<int64_t>::min();
}

}  // namespace

PostController::PostController()
    : RecordController(Registry::global().find<PostService>(), kLoadFailed) {}

RequestGrid PostController::listRequest() const {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    if (selectedSiteId()) {
        filters.push_back({"siteConfig.id", "equal", {selectedSiteId()->toStdString()}});
    }
    if (selectedCategoryId()) {
        filters.push_back({"category.id", "equal", {selectedCategoryId()->toStdString()}});
    }
    if (!searchTitle().isEmpty()) {
        filters.push_back({"title", "like", {QString(u'%' + searchTitle() + u'%').toStdString()}});
    }
    if (dateRange()) {
        filters.push_back({"date", "between",
                           {dateRange()->start.toIso8601().toStdString(),
                            dateRange()->end.toIso8601().toStdString()}});
    }
    RequestGrid grid;
    grid.filters = std::move(filters);
    grid.page = m_currentPage;
    grid.pageSize = kPageSize;
    grid.sortField = "date";
    grid.sortOrder = -1;
    return grid;
}

void PostController::sortNewestFirst(std::vector<Post>& posts) {
    // Stable, so posts equal in both date and updateTime keep the order the service gave them.
    std::stable_sort(posts.begin(), posts.end(), [](const Post& a, const Post& b) {
        const int64_t da = sortKey(a.date);
        const int64_t db = sortKey(b.date);
        if (da != db) {
            return da > db;
        }
        return sortKey(a.updateTime) > sortKey(b.updateTime);
    });
}

// Runs last in the base's dropScopedState(), after the list is emptied. The base's own load count
// does not cover these fetches, because grid() here never goes through load(); m_reloads has to be
// raised as well.
void PostController::dropOwnState() {
    ++m_reloads;  // pages still on their way fill nothing
    m_currentPage = 0;
    hasMore.set(true);
    isLoadingMore.set(false);
    selectedSiteId.set(std::nullopt);
    selectedCategoryId.set(std::nullopt);
    searchTitle.set(QString());
    dateRange.set(std::nullopt);
}

QCoro::Task<> PostController::grid(QWidget* context, bool isRefresh) {
    if (isRefresh) {
        m_currentPage = 0;
        hasMore.set(true);
        ++m_reloads;
    } else if (!hasMore() || isLoadingMore()) {
        co_return;
    }
    const uint64_t reload = m_reloads;
    // The widget may be destroyed while the request is awaited; the pointer then reads null and
    // the error is not shown.
    QPointer<QWidget> shownOver(context);
    (isRefresh ? isLoading : isLoadingMore).set(true);
    try {
        std::vector<Post> page = co_await service().grid(listRequest());
        if (reload == m_reloads) {
            sortNewestFirst(page);
            // A full page is the only sign that more may follow. With 20 posts, pages 0 and 1
            // bring 10 each and page 2 comes back empty, which clears hasMore; with 17, page 1
            // brings 7 and ends it at once.
            const bool full = static_cast<int64_t>(page.size()) >= kPageSize;
            if (isRefresh) {
                records.replaceAll(std::move(page));
            } else {
                // Only the new page was sorted, so the order across pages rests on the date sort
                // of the request.
                std::vector<Post> all = records();
                std::move(page.begin(), page.end(), std::back_inserter(all));
                records.replaceAll(std::move(all));
            }
            if (full) {
                ++m_currentPage;
            } else {
                hasMore.set(false);
            }
        }
    } catch (...) {
        if (reload == m_reloads && shownOver) {
            showApiError(shownOver, std::current_exception(), kLoadFailed);
        }
    }
    // An outdated refresh leaves the flag alone, since the newer one may still be running.
    if (reload == m_reloads) {
        isLoading.set(false);
    }
    isLoadingMore.set(false);
}

QCoro::Task<std::optional<Post>> PostController::saveRecord(Post post) {
    post.aiProcessed = false;
    std::optional<Post> saved = co_await RecordController::saveRecord(std::move(post));
    co_return saved;
}

QCoro::Task<std::optional<Post>> PostController::updateRecord(Post post) {
    post.aiProcessed = false;
    std::optional<Post> saved = co_await RecordController::updateRecord(std::move(post));
    co_return saved;
}

std::vector<Category> PostController::getFilteredCategoryList(std::optional<QString> siteId) {
    std::vector<Category> matching;
    if (!siteId) {
        return matching;
    }
    // Reads what the category controller holds now and starts no load, so the result is empty
    // before its first load and narrowed by the filters of its last one.
    for (const Category& category :
         Registry::global().find<SiteCategoryController>().categories().items()) {
        if (category.siteConfig && category.siteConfig->id == siteId) {
            matching.push_back(category);
        }
    }
    return matching;
}

QCoro::Task<QStringList> PostController::uploadImagesToBackend(QStringList filePaths,
                                                               QString siteId) {
    QStringList stored = co_await Registry::global().find<PostService>().uploadImages(
        std::move(filePaths), std::move(siteId));
    co_return stored;
}
