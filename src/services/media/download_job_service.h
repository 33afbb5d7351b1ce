// The client of the server's download manager: its jobs, their steering and
// its settings. Online only. A status outside 200..299 throws the answer's
// ApiException; a connection failure or an answer of the wrong shape reaches
// the caller as it is.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/media/download_job.h"
#include "models/media/download_settings.h"
#include "models/media/download_settings_info.h"
#include "util/session_context.h"

class DownloadJobService {
public:
    // The session registered as SessionContext.
    DownloadJobService();
    explicit DownloadJobService(SessionContext& session);

    // Every job, in the server's order; a job that cannot be read fails the whole list.
    QCoro::Task<std::vector<DownloadJob>> list();
    // Queues a download and answers the created job. `engine` "AUTO" lets the
    // server choose, "YTDLP" asks for the video downloader; a blank file name
    // is left out, as are a quality and connections not given.
    QCoro::Task<DownloadJob> add(QString url, QString visibility,
                                 std::optional<QString> fileName = std::nullopt,
                                 std::optional<QString> quality = std::nullopt,
                                 std::optional<int> connections = std::nullopt,
                                 QString engine = QStringLiteral("AUTO"));

    QCoro::Task<> pause(QString id);
    QCoro::Task<> resume(QString id);
    QCoro::Task<> cancel(QString id);
    QCoro::Task<> retry(QString id);
    QCoro::Task<> redownload(QString id);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> clearAll();
    QCoro::Task<> downloadAll();
    QCoro::Task<> resumeAll();
    QCoro::Task<> pauseAll();

    QCoro::Task<DownloadSettingsInfo> settings();
    // The settings as the server stored them.
    QCoro::Task<DownloadSettings> saveSettings(DownloadSettings settings);
    // Updates the server's video downloader and answers its output ("" when
    // it gave none). Waits up to Timeouts::downloaderUpdate.
    QCoro::Task<QString> updateYtdlp();

private:
    // A bodiless POST to the path, or to the job's path followed by `action`.
    QCoro::Task<> post(QString path);
    QCoro::Task<> jobAction(QString id, QString action);

    SessionContext& m_session;
};
