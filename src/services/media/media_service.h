// The client of the server's file store. Online only: nothing is kept or
// journaled. A refused call gives its empty result (an empty listing, no
// record, false); a connection failure, an answer body of the wrong shape or
// a local file that cannot be read is thrown to the caller. Calls have no
// limit in all, but end as a connection failure once no byte moved either way
// for Timeouts::mediaInactivity; the two maintenance calls keep the usual
// total limit.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/media/media_file.h"
#include "models/media/media_integrity_report.h"
#include "models/media/media_search_hit.h"
#include "util/http/outgoing_request.h"
#include "util/session_context.h"

// One page of a library listing. A status other than 200 gives no files, as
// an empty page would, and says so.
struct MediaFileListing {
    std::vector<MediaFile> files;
    std::optional<int> refusedStatus;

    bool failed() const { return refusedStatus.has_value(); }
};

class MediaService {
public:
    static constexpr int kPageSize = 30;

    // The session registered as SessionContext.
    MediaService();
    explicit MediaService(SessionContext& session);

    // Pages count from 0. A refused listing of the user's own files also
    // writes its status and body to the console.
    QCoro::Task<MediaFileListing> getMyFiles(int page);
    QCoro::Task<MediaFileListing> getBusinessFiles(QString businessId, int page);
    QCoro::Task<MediaFileListing> getCorporationFiles(QString corporationId, int page);

    // Where the file can be fetched without credentials: the final address
    // after the redirects when it answers 200. Nothing for another status, a
    // redirect the rules refuse, or an address that is no web address.
    QCoro::Task<std::optional<QString>> getDownloadUrl(QString fileId);

    // Stores the bytes under a new file id, visible to the corporation. The
    // stored record on 201 or 200, nothing for another status.
    QCoro::Task<std::optional<MediaFile>> uploadBytes(QByteArray bytes, QString fileName);
    // The same for a file on disk, streamed, under `fileName`.
    QCoro::Task<std::optional<MediaFile>> uploadSingle(QString fileName, QString filePath,
                                                       QString visibility);

    // The updated record on 200, nothing otherwise.
    QCoro::Task<std::optional<MediaFile>> updateVisibility(QString fileId, QString visibility);
    // True on 200 or 204.
    QCoro::Task<bool> deleteFile(QString fileId);

    // The business's files whose name, tags or recognised text match; an
    // ApiException for a status other than 200.
    QCoro::Task<std::vector<MediaSearchHit>> searchContent(QString businessId, QString query);
    // The storage check; an ApiException for a status other than 200.
    QCoro::Task<MediaIntegrityReport> integrity();

private:
    QCoro::Task<MediaFileListing> listing(QString path, QString caller);
    QCoro::Task<std::optional<MediaFile>> upload(MultipartPart part, QString visibility);

    SessionContext& m_session;
};
