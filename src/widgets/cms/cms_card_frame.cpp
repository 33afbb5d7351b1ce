/*
 * Assembles the header of a content card and turns a left click on a widget into a callback. The
 * header is nested layouts: the picture at the left, and at its right a column with the title row,
 * whatever the caller's function adds, and a stretch. Clicks are caught by an event filter, so a
 * card needs no subclass of its own to react to them.
 */
#include "widgets/cms/cms_card_frame.h"

#include "config/app_text_theme.h"
#include "config/theme_resolver.h"
#include "widgets/app_image_thumb.h"
#include "widgets/elided_label.h"
#include "widgets/records/record_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Calls back on a left-button release that reaches the watched widget. It is a child of that
// widget and is deleted with it.
class CmsCardLeftClick : public QObject {
public:
    CmsCardLeftClick(QWidget* watched, std::function<void()> onTap)
        : QObject(watched), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onTap();
            // Consumes the release, so the widget's own handler does not see it. Other events pass
            // on unchanged.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

QWidget* cmsCardHeader(const CmsCardHeading& heading,
                       const std::function<void(QVBoxLayout*)>& below) {
    const AppTextTheme theme = AppTextTheme::build(isDarkNow());
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* picture = new AppImageThumb(heading.picture);
    picture->setObjectName(heading.pictureName);
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = new ElidedLabel(heading.title, theme.style(AppTextTheme::Role::TitleMedium), 1);
    title->setObjectName(heading.titleName);
    titleRow->addWidget(title, 1);
    titleRow->addLayout(
        RecordCard::iconActions(heading.actionPrefix, heading.onEdit, heading.onDelete));
    column->addLayout(titleRow);
    // Calling an empty std::function would throw, so a header without extra rows is allowed for
    // here.
    if (below) {
        below(column);
    }
    // Takes up the spare height, so the title stays level with the top of a taller picture.
    column->addStretch(1);
    row->addLayout(column, 1);
    return header;
}

void onCmsLeftClick(QWidget* watched, std::function<void()> onTap) {
    // A second call on the same widget adds a second filter; Qt asks the newest first, and as it
    // consumes the release, the older one no longer fires.
    watched->installEventFilter(new CmsCardLeftClick(watched, std::move(onTap)));
}

void editCmsCardOnTap(QWidget* card, std::function<void()> onEdit) {
    if (!onEdit) {
        return;
    }
    card->setCursor(Qt::PointingHandCursor);
    onCmsLeftClick(card, std::move(onEdit));
}
