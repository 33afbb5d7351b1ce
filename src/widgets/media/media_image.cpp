/*
 * Shows a stored picture by turning its file id into an address and handing that to a network
 * image. setMediaFileId() starts a new generation and enters Resolving, but the request waits in
 * resolveOnceShown() until the widget is visible. The resolve() coroutine then ends in Picture or
 * Broken, unless the widget has gone or the id has changed meanwhile. State changes go through
 * setState(), which keeps the child widgets, the painted icon and the signal in step.
 */
#include "widgets/media/media_image.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "util/web_address.h"
#include "widgets/app_loader.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/ink_response.h"
#include "widgets/network_image.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

MediaImage::MediaImage(std::optional<QString> mediaFileId, int height,
                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_picture(new NetworkImage)
    , m_loader(new AppLoader) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QGridLayout(this);
    // One pixel is kept free so that the picture does not cover the border drawn in paintEvent().
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_picture, 0, 0);
    layout->addWidget(m_loader, 0, 0);
    m_picture->setFit(NetworkImage::Fit::Inside);
    m_picture->setCornerRadius(kRadius);
    m_picture->setFailedGlyph(std::nullopt);
    for (QWidget* child : {static_cast<QWidget*>(m_picture), static_cast<QWidget*>(m_loader)}) {
        // Clicks on the picture or loader must reach this widget, which carries the tap action.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->hide();
    }
    if (m_onTap) {
        m_ink = InkResponse::attachTap(this, QColor::fromRgba(AppColors::kAccentCyan), m_onTap);
        setCursor(Qt::PointingHandCursor);
    }
    setMediaFileId(std::move(mediaFileId));
}

void MediaImage::setMediaFileId(std::optional<QString> mediaFileId) {
    if (mediaFileId && mediaFileId->isEmpty()) {
        mediaFileId.reset();
    }
    // Generation 0 means that no id has been set yet. The constructor's call must get through even
    // without an id, although it then equals the empty m_id.
    if (m_generation > 0 && mediaFileId == m_id) {
        return;
    }
    m_id = std::move(mediaFileId);
    // Outdates a request still running for the former id; clearing m_resolving lets the new id
    // start its own.
    ++m_generation;
    m_resolving = false;
    if (!m_id) {
        setState(State::NoId);
        return;
    }
    setState(State::Resolving);
    resolveOnceShown();
}

void MediaImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resolveOnceShown();
}

// Called both when the id changes and when the widget is shown, whichever comes last starts the
// request. m_resolving stops a second one when the widget is hidden and shown again while waiting.
void MediaImage::resolveOnceShown() {
    if (m_state != State::Resolving || m_resolving || !isVisible()) {
        return;
    }
    m_resolving = true;
    resolve(QPointer<MediaImage>(this), m_service, *m_id, m_generation);
}

// Static, with its own copies of the service and id, so that nothing after the wait depends on the
// widget still existing.
QCoro::Task<> MediaImage::resolve(QPointer<MediaImage> view, MediaService service, QString id,
                                  int generation) {
    std::optional<QString> address;
    try {
        address = co_await service.getDownloadUrl(id);
    } catch (const std::exception&) {
        // No address: the broken icon says enough.
    }
    // For example, a reply started under generation 1 is dropped if a second id has raised the
    // counter to 2.
    if (!view || view->m_generation != generation) {
        co_return;
    }
    if (address && isWebAddress(QUrl(*address, QUrl::StrictMode))) {
        view->setState(State::Picture, *address);
    } else {
        view->setState(State::Broken);
    }
}

void MediaImage::setState(State state, const QString& address) {
    m_state = state;
    m_address = address;
    m_loader->setVisible(state == State::Resolving);
    m_picture->setVisible(state == State::Picture);
    m_picture->setUrl(address);
    update();
    // Emitted last, so that listeners find the state, address and child widgets already updated.
    Q_EMIT stateChanged(state);
}

void MediaImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, AppTokens::formFieldBg());
    if (m_state == State::NoId || m_state == State::Broken) {
        QRectF icon(0, 0, kIconSize, kIconSize);
        icon.moveCenter(box.center());
        IconGlyphPainter::paint(painter, icon,
                                m_state == State::NoId ? AppIcons::kAddAPhoto
                                                       : AppIcons::kBrokenImage,
                                AppTokens::textDisabled());
    }
    if (m_ink) {
        m_ink->paint(painter, path);
    }
    QPainterPath edge;
    // The half-pixel inset centres the 1 pixel pen inside the widget: the left stroke covers 0 to
    // 1 instead of being cut at the edge.
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QPen(AppTokens::formBorder(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}
