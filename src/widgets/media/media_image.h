#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "services/media/media_service.h"

class AppLoader;
class InkResponse;
class NetworkImage;

// A stored picture shown by its file id, across the width at a fixed height:
// the file's address is resolved once per id, from the moment the view is
// first shown (rows of a long list resolve as they appear), then the picture
// is loaded from
// it without credentials and fitted inside the box. Without an id the box
// shows an add-picture icon, while resolving the loader, and when no address
// can be had the broken-picture icon; a picture that fails to load leaves the
// box empty. The whole box runs its tap action, if it has one.
class MediaImage : public QWidget {
    Q_OBJECT

public:
    enum class State { NoId, Resolving, Picture, Broken };

    // The heights the record screens use: list thumbnails and form previews.
    static constexpr int kThumbnailHeight = 44;
    static constexpr int kPreviewHeight = 120;
    static constexpr int kLargePreviewHeight = 150;
    static constexpr qreal kRadius = 8;
    static constexpr int kIconSize = 40;

    // Needs the session registered (the view's own MediaService).
    MediaImage(std::optional<QString> mediaFileId, int height, std::function<void()> onTap = {},
               QWidget* parent = nullptr);

    // A different id resolves again; the same one changes nothing.
    void setMediaFileId(std::optional<QString> mediaFileId);
    const std::optional<QString>& mediaFileId() const { return m_id; }
    State state() const { return m_state; }
    // The resolved address while the picture is shown.
    const QString& address() const { return m_address; }
    bool isTappable() const { return bool(m_onTap); }

    NetworkImage* picture() const { return m_picture; }
    AppLoader* loader() const { return m_loader; }

Q_SIGNALS:
    void stateChanged(MediaImage::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> resolve(QPointer<MediaImage> view, MediaService service, QString id,
                                 int generation);
    void setState(State state, const QString& address = QString());
    void resolveOnceShown();

    MediaService m_service;
    std::optional<QString> m_id;
    std::function<void()> m_onTap;
    State m_state = State::NoId;
    QString m_address;
    int m_generation = 0;
    bool m_resolving = false;  // the present id's resolution has been started
    NetworkImage* m_picture;
    AppLoader* m_loader;
    InkResponse* m_ink = nullptr;
};
