/*
 * Builds and paints a message bar in one of two forms chosen by the request's kind. The
 * constructor lays out the message and, for the Standard kind, adds an icon, an optional title and
 * a close button. Painting then reads the same stored request for the fill colour and outline, and
 * the height follows from the layout at a given width.
 */
#include "widgets/snack_bar.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kSnackPaddingH = 16;
constexpr int kSnackPaddingV = 14;

AppTextStyle messageStyle(SnackBar::Kind kind) {
    if (kind == SnackBar::Kind::Short) {
        return {appFont(14), QColor(Qt::white), std::nullopt};
    }
    return {appFont(14, 500, 0.3), QColor(Qt::white), std::nullopt};
}

}  // namespace

SnackBar::SnackBar(Request request, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)) {
    setObjectName(QStringLiteral("snackBar"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(12);
    const bool standard = m_request.kind == Kind::Standard;
    // The right margin is smaller beside the close button, which has padding of its own.
    row->setContentsMargins(kSnackPaddingH, kSnackPaddingV, standard ? 8 : kSnackPaddingH,
                            kSnackPaddingV);
    if (standard) {
        const char32_t glyph =
            m_request.isError ? AppIcons::kErrorOutline : AppIcons::kCheckCircleOutline;
        row->addWidget(new GlyphView(glyph, 20, Qt::white), 0, Qt::AlignVCenter);
    }
    m_label = new ElidedLabel(m_request.message, messageStyle(m_request.kind), standard ? 2 : 0);
    m_label->setObjectName(QStringLiteral("snackBarMessage"));
    // A title is shown only on a Standard bar; for other kinds it is ignored.
    if (standard && !m_request.title.isEmpty()) {
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new ElidedLabel(m_request.title,
                                      {appFont(15, 700), QColor(Qt::white), std::nullopt}, 1);
        title->setObjectName(QStringLiteral("snackBarTitle"));
        texts->addWidget(title);
        texts->addWidget(m_label);
        row->addLayout(texts, 1);
    } else {
        row->addWidget(m_label, 1, Qt::AlignVCenter);
    }
    if (standard) {
        m_close = new GlyphButton(AppIcons::kClose, 18, AppColors::withOpacity(Qt::white, 0.7));
        m_close->setObjectName(QStringLiteral("snackBarClose"));
        m_close->setPadding(6);
        row->addWidget(m_close, 0, Qt::AlignVCenter);
        // The click is only passed on: the bar does not hide itself here, so whoever shows it must
        // act.
        connect(m_close, &QAbstractButton::clicked, this, &SnackBar::closeRequested);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag a parent layout would not ask heightForWidth(), and a wrapped message
    // would not get its height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal SnackBar::cornerRadius() const {
    return m_request.kind == Kind::Short ? 12 : 8;
}

QMargins SnackBar::outerMargins() const {
    if (m_request.kind == Kind::Short) {
        return {16, 16, 16, 16};
    }
    return {15, 5, 15, 10};
}

int SnackBar::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

void SnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline, centred on the path, within the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, cornerRadius(), cornerRadius());
    painter.fillPath(path, QColor::fromRgba(m_request.isError ? kErrorColor : kSuccessColor));
    if (m_request.kind == Kind::Standard) {
        // The theme's bar outline.
        painter.setPen(QPen(AppTokens::border(), 1));
        painter.drawPath(path);
    }
}
