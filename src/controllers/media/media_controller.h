#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "models/media/media_file.h"
#include "models/media/media_scope.h"
#include "services/media/download_job_service.h"
#include "services/media/media_service.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class SessionContext;

// The file library's state: pages of the chosen scope, narrowed here by
// visibility, type group and name (the server filters nothing). One instance
// lives in the registry for the whole run; what it holds (files, the chosen
// scope, filter and search) is the selected business's and goes with it.
// Every operation that reports is given the calling widget and reports only
// while it is still open.
class MediaController : public ScopedState {
public:
    // The session registered as SessionContext.
    MediaController();
    explicit MediaController(SessionContext& session);

    RxList<MediaFile> files;
    Rx<bool> isLoading{false};
    Rx<bool> isLoadingMore{false};
    Rx<bool> hasMore{true};
    Rx<MediaScope> scope{MediaScope::My};
    Rx<QString> query;
    // A type group ("video", "pdf" ...); empty means all.
    Rx<QString> typeFilter;
    Rx<bool> isAddingDownload{false};

    // The next page to fetch, counted from 0.
    int page() const { return m_page; }

    // The first page again (refresh) or the next one; true when its page was
    // taken (false: it failed, was not due, or a newer refresh dropped it). A
    // refresh started while another load runs wins: the older answer is dropped.
    QCoro::Task<bool> load(QPointer<QWidget> context, bool refresh = true);
    // Each stores its choice and refreshes; the refresh's answer.
    QCoro::Task<bool> setScope(MediaScope scope, QPointer<QWidget> context);
    QCoro::Task<bool> setFilter(QString group, QPointer<QWidget> context);
    QCoro::Task<bool> search(QString text, QPointer<QWidget> context);

    QCoro::Task<> changeVisibility(MediaFile file, QString visibility, QPointer<QWidget> context);
    QCoro::Task<> deleteFile(MediaFile file, QPointer<QWidget> context);
    // Nothing (after telling the user) when the server gives no address.
    QCoro::Task<std::optional<QString>> getDownloadUrl(QString fileId, QPointer<QWidget> context);

    // Stores the file and puts the record on top of the list, unfiltered,
    // while `context` is open. An upload error reaches the caller.
    QCoro::Task<std::optional<MediaFile>> uploadFile(QString fileName, QString filePath,
                                                     QString visibility,
                                                     QPointer<QWidget> context);
    // Queues a server download of `url`; true when the server took it.
    QCoro::Task<bool> remoteDownload(std::optional<QString> fileName, QString url,
                                     QString visibility, QString quality,
                                     QPointer<QWidget> context);

    // The video quality keys in the order offered, their labels and the value
    // the server takes for each.
    static QStringList qualityKeys();
    static QString qualityLabel(const QString& key);
    static QString qualityValue(const QString& key);

protected:
    void dropScopedState() override;

private:
    std::vector<MediaFile> narrowed(std::vector<MediaFile> page) const;
    QCoro::Task<MediaFileListing> fetch(int page);

    SessionContext& m_session;
    MediaService m_media;
    DownloadJobService m_downloads;
    int m_page = 0;
    // Bumped by every refresh: a load that finds it changed drops its answer.
    uint64_t m_generation = 0;
};
