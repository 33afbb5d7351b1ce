#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "controllers/core/record_controller.h"
#include "services/cms/post_service.h"

struct PostDateRange {
    DateTime start;
    DateTime end;
    bool operator==(const PostDateRange& other) const = default;
};

// The post screen's state: the posts of the filters, newest first, fetched a
// page of 10 at a time. A full reload starts again at the first page; a
// next page is appended.
class PostController : public RecordController<Post> {
public:
    static constexpr int64_t kPageSize = 10;

    PostController();  // finds the service in the registry

    const RxList<Post>& posts() const { return records; }

    Rx<bool> isLoadingMore{false};
    Rx<bool> hasMore{true};
    // The page the next fetch asks for.
    int64_t currentPage() const { return m_currentPage; }

    Rx<std::optional<QString>> selectedSiteId;
    Rx<std::optional<QString>> selectedCategoryId;
    Rx<QString> searchTitle;
    Rx<std::optional<PostDateRange>> dateRange;

    QCoro::Task<> grid(QWidget* context) override { return grid(context, true); }
    // isRefresh false: the next page, unless none is left or one is on its
    // way. A page asked before the latest full reload is dropped.
    QCoro::Task<> grid(QWidget* context, bool isRefresh);

    // Saved as active and not yet seen by the AI.
    QCoro::Task<std::optional<Post>> saveRecord(Post post) override;
    QCoro::Task<std::optional<Post>> updateRecord(Post post) override;

    // The categories that the category controller last listed whose site is
    // `siteId`, in its order; none without a site.
    static std::vector<Category> getFilteredCategoryList(std::optional<QString> siteId);

    // PostService::uploadImages of the registered service.
    static QCoro::Task<QStringList> uploadImagesToBackend(QStringList filePaths, QString siteId);

    // Newest first by date, then by updateTime; a missing one sorts last.
    static void sortNewestFirst(std::vector<Post>& posts);

protected:
    RequestGrid listRequest() const override;
    void dropOwnState() override;

private:
    using RecordController<Post>::getById;  // posts are worked on from the list

    int64_t m_currentPage = 0;
    uint64_t m_reloads = 0;
};
