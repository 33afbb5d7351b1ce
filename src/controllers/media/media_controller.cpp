/*
 * Loads the media library page by page, narrows the pages on the client and applies the user's
 * changes to the shown rows. setScope, setFilter and search store a choice and then start load()
 * as a refresh; load() gets a page from fetch(), passes it through narrowed() and replaces or
 * extends `files`. A generation counter, raised by a refresh and by dropScopedState(), lets a load
 * notice after its wait that it was overtaken. Edits, deletions and uploads change `files`
 * directly once the server has answered, without another load.
 */
#include "controllers/media/media_controller.h"

#include "models/media/media_visibility.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

#include <algorithm>

MediaController::MediaController() : MediaController(Registry::global().find<SessionContext>()) {}

// The session is held by reference and handed to both services as well, so it has to outlive the
// controller.
MediaController::MediaController(SessionContext& session)
    : ScopedState(StateScope::Business), m_session(session), m_media(session), m_downloads(session) {}

// Returns the library to its starting values. The busy flags must be lowered here, because a load
// overtaken by the new generation returns without touching them.
void MediaController::dropScopedState() {
    ++m_generation;  // pages still on their way fill nothing
    m_page = 0;
    files.clear();
    isLoading.set(false);
    isLoadingMore.set(false);
    hasMore.set(true);
    scope.set(MediaScope::My);
    query.set(QString());
    typeFilter.set(QString());
}

// Picks the service call by scope. With Corporation or Business chosen but none selected in the
// session, control falls through to the user's own files.
QCoro::Task<MediaFileListing> MediaController::fetch(int page) {
    const MediaScope chosen = scope.get();
    if (chosen == MediaScope::Corporation) {
        if (const std::optional<QString> corporation = m_session.selectedCorporationId()) {
            co_return co_await m_media.getCorporationFiles(*corporation, page);
        }
    } else if (chosen == MediaScope::Business) {
        if (const std::optional<QString> business = m_session.selectedBusinessId()) {
            co_return co_await m_media.getBusinessFiles(*business, page);
        }
    }
    co_return co_await m_media.getMyFiles(page);
}

// Filters one fetched page by the choices in force when the answer arrives. setScope, setFilter
// and search each start a refresh after storing their choice, so an answer requested under an
// earlier choice is already outdated in load() and does not get this far.
std::vector<MediaFile> MediaController::narrowed(std::vector<MediaFile> page) const {
    // The visibility follows the chosen scope even when the fetch fell back
    // to the user's own files.
    QString visibility;
    if (scope.get() == MediaScope::Business) {
        visibility = MediaVisibility::kBusiness;
    } else if (scope.get() == MediaScope::Corporation) {
        visibility = MediaVisibility::kCorporation;
    }
    const QString group = typeFilter.get();
    const QString text = query.get().toLower();
    // A row must pass each test that is switched on; an empty value switches its test off. A file
    // without a name counts as having an empty one, so it fails a non-empty search. Case is
    // ignored: "rep" finds "Report.pdf".
    std::erase_if(page, [&](const MediaFile& file) {
        if (!visibility.isEmpty() && file.visibility != visibility) {
            return true;
        }
        if (!group.isEmpty() && file.typeGroup() != group) {
            return true;
        }
        return !text.isEmpty() && !file.originalName.value_or(QString()).toLower().contains(text);
    });
    return page;
}

QCoro::Task<bool> MediaController::load(QPointer<QWidget> context, bool refresh) {
    // What a failed refresh puts back: the rows stay, so paging goes on after them.
    const int pageBefore = m_page;
    const bool hasMoreBefore = hasMore.get();
    // A refresh goes ahead even while another load runs, and the raised generation makes that load
    // drop its answer. A further page gives way instead: it is refused when nothing is left or any
    // load is running, so no two loads append at once.
    if (refresh) {
        ++m_generation;
        m_page = 0;
        hasMore.set(true);
        // A further page still on its way belongs to the list being replaced.
        isLoadingMore.set(false);
    } else if (!hasMore.get() || isLoadingMore.get() || isLoading.get()) {
        co_return false;
    }
    // Remembered before the wait, to be compared with the member afterwards.
    const uint64_t generation = m_generation;
    Rx<bool>& busy = refresh ? isLoading : isLoadingMore;
    busy.set(true);
    const int page = m_page;
    std::exception_ptr failure;
    std::optional<MediaFileListing> listing;
    try {
        listing = co_await fetch(page);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // This test has to come before any change to the page, the rows or the flags, since those now
    // belong to the newer load or to the state after a reset.
    if (generation != m_generation) {
        co_return false;  // a newer refresh owns the list and the busy flags
    }
    // There are two ways to fail: an exception, or a listing that reports failure itself. After an
    // exception `listing` is empty, so the order of this condition keeps it from being
    // dereferenced.
    const bool taken = !failure && !listing->failed();
    if (!taken) {
        // A listing that fails is not an empty library: the rows stay.
        m_page = pageBefore;
        hasMore.set(hasMoreBefore);
        if (context) {
            if (failure) {
                showApiError(context.data(), failure, u"Dosyalar yüklenemedi."_qs);
            } else {
                showCustomSnackBar(context.data(), u"Dosyalar yüklenemedi."_qs, true);
            }
        }
    } else {
        // Measured before narrowing, because the number of matching rows says nothing about what
        // the server still has. Were the page size 20, a page of 20 files with 3 matches would add
        // 3 rows and leave hasMore true, while a page of 12 would end the paging.
        const bool full = listing->files.size() >= size_t(MediaService::kPageSize);
        std::vector<MediaFile> kept = narrowed(std::move(listing->files));
        if (refresh) {
            files.replaceAll(std::move(kept));
        } else if (!kept.empty()) {
            std::vector<MediaFile> all = files.items();
            all.insert(all.end(), std::make_move_iterator(kept.begin()),
                       std::make_move_iterator(kept.end()));
            files.replaceAll(std::move(all));
        }
        if (!full) {
            hasMore.set(false);
        }
        // Moves on after a page was taken, even if narrowing left no row of it. After a failed
        // further page the number is unchanged, so the next call asks for the same page again.
        m_page = page + 1;
    }
    isLoading.set(false);
    isLoadingMore.set(false);
    co_return taken;
}

// The choice is stored before load() is called, because fetch() and narrowed() read it from the
// member. Leaving out load's second argument makes this a refresh.
QCoro::Task<bool> MediaController::setScope(MediaScope chosen, QPointer<QWidget> context) {
    scope.set(chosen);
    QCoro::Task<bool> loading = load(std::move(context));
    const bool taken = co_await std::move(loading);
    co_return taken;
}

QCoro::Task<bool> MediaController::setFilter(QString group, QPointer<QWidget> context) {
    typeFilter.set(std::move(group));
    QCoro::Task<bool> loading = load(std::move(context));
    const bool taken = co_await std::move(loading);
    co_return taken;
}

QCoro::Task<bool> MediaController::search(QString text, QPointer<QWidget> context) {
    query.set(std::move(text));
    QCoro::Task<bool> loading = load(std::move(context));
    const bool taken = co_await std::move(loading);
    co_return taken;
}

QCoro::Task<> MediaController::changeVisibility(MediaFile file, QString visibility,
                                                QPointer<QWidget> context) {
    // Without an id there is nothing to ask the server for. It also protects the row search below,
    // where an empty id would equal that of any other row lacking one.
    if (!file.id) {
        co_return;
    }
    std::optional<MediaFile> updated;
    try {
        updated = co_await m_media.updateVisibility(*file.id, visibility);
    } catch (const std::exception&) {
        // An exception and an empty answer are treated alike and lead to the same message.
        updated.reset();
    }
    if (!context) {
        co_return;
    }
    if (!updated) {
        showCustomSnackBar(context.data(), u"Görünürlük güncellenemedi."_qs, true);
        co_return;
    }
    // The row is looked up after the wait, since the list may have been replaced meanwhile. If it
    // is gone, the list stays as it is and the success is still reported.
    const std::vector<MediaFile>& shown = files.items();
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [&](const MediaFile& row) { return row.id == file.id; });
    if (found != shown.end()) {
        // Swapped in place, so the row keeps its position. narrowed() is not applied again here.
        files.replaceAt(size_t(found - shown.begin()), *updated);
    }
    // The label comes from the visibility the server returned, or from the requested one if the
    // answer carries none.
    showCustomSnackBar(context.data(), u"Görünürlük güncellendi: "_qs +
                                           MediaVisibility::label(updated->visibility.value_or(
                                               visibility)));
}

QCoro::Task<> MediaController::deleteFile(MediaFile file, QPointer<QWidget> context) {
    if (!file.id) {
        co_return;
    }
    bool deleted = false;
    try {
        deleted = co_await m_media.deleteFile(*file.id);
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!context) {
        co_return;
    }
    if (!deleted) {
        showCustomSnackBar(context.data(), u"Dosya silinemedi."_qs, true);
        co_return;
    }
    // Copied after the wait, so rows loaded in the meantime are kept.
    std::vector<MediaFile> kept = files.items();
    std::erase_if(kept, [&](const MediaFile& row) { return row.id == file.id; });
    files.replaceAll(std::move(kept));
    showCustomSnackBar(context.data(),
                       u'"' + file.originalName.value_or(QString()) + u"\" silindi.");
}

QCoro::Task<std::optional<QString>> MediaController::getDownloadUrl(QString fileId,
                                                                    QPointer<QWidget> context) {
    std::optional<QString> address;
    try {
        address = co_await m_media.getDownloadUrl(fileId);
    } catch (const std::exception&) {
        address.reset();
    }
    if (!address && context) {
        showCustomSnackBar(context.data(), u"İndirme linki alınamadı."_qs, true);
    }
    co_return address;
}

QCoro::Task<std::optional<MediaFile>> MediaController::uploadFile(QString fileName,
                                                                  QString filePath,
                                                                  QString visibility,
                                                                  QPointer<QWidget> context) {
    // Not wrapped in a try block, unlike the other calls here: an exception leaves the coroutine
    // before the list is touched.
    std::optional<MediaFile> stored =
        co_await m_media.uploadSingle(std::move(fileName), std::move(filePath),
                                      std::move(visibility));
    if (stored && context) {
        std::vector<MediaFile> all = files.items();
        all.insert(all.begin(), *stored);
        files.replaceAll(std::move(all));
    }
    co_return stored;
}

QCoro::Task<bool> MediaController::remoteDownload(std::optional<QString> fileName, QString url,
                                                  QString visibility, QString quality,
                                                  QPointer<QWidget> context) {
    // Raised for the whole call and lowered after the try block, so both the queued and the
    // reported-error path pass the line that clears it.
    isAddingDownload.set(true);
    bool queued = false;
    try {
        // Every argument a named local: default arguments and temporaries in an
        // awaited call are freed twice by GCC 12.
        std::optional<QString> wanted = qualityValue(quality);
        std::optional<int> connections;
        QString engine = QStringLiteral("AUTO");
        QCoro::Task<DownloadJob> adding =
            m_downloads.add(std::move(url), std::move(visibility), std::move(fileName),
                            std::move(wanted), connections, std::move(engine));
        co_await std::move(adding);
        queued = true;
        if (context) {
            showCustomSnackBar(context.data(),
                               u"İndirme kuyruğa eklendi. Bitince dosya kütüphanede görünecek."_qs);
        }
    } catch (const std::exception&) {
        if (context) {
            showApiError(context.data(), std::current_exception(), u"İndirme eklenemedi."_qs);
        }
    }
    isAddingDownload.set(false);
    co_return queued;
}

QStringList MediaController::qualityKeys() {
    return {u"BEST"_qs, u"HIGH"_qs, u"MEDIUM"_qs, u"LOW"_qs, u"AUDIO_ONLY"_qs};
}

QString MediaController::qualityLabel(const QString& key) {
    if (key == u"BEST") return u"En İyi"_qs;
    if (key == u"HIGH") return u"1080p (Yüksek)"_qs;
    if (key == u"MEDIUM") return u"720p (Orta)"_qs;
    if (key == u"LOW") return u"480p (Düşük)"_qs;
    if (key == u"AUDIO_ONLY") return u"Sadece Ses (MP3)"_qs;
    return key;
}

// Translates a key for the server: "HIGH" becomes "Q1080", while "BEST", "AUDIO_ONLY" and unknown
// keys pass through unchanged. A new key in qualityKeys() needs a look here and in qualityLabel(),
// which also falls back to the bare key.
QString MediaController::qualityValue(const QString& key) {
    if (key == u"HIGH") return u"Q1080"_qs;
    if (key == u"MEDIUM") return u"Q720"_qs;
    if (key == u"LOW") return u"Q480"_qs;
    return key;
}
