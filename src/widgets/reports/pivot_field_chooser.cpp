/*
 * Paints and runs a drag-and-drop chooser in which chips move between two pools and three shelves.
 * A drag starts in a chip, travels as a small text payload holding the pool type and the key, and
 * ends in a shelf chip or in the area around the chips. Both drop paths meet in
 * PivotFieldDropArea::dropKey, which turns the area's role into a call on the owner's callbacks.
 * Nothing here moves a chip itself: the shelves change when the owner answers with setFields,
 * which builds new chips. Chips can therefore be replaced while one of their own handlers is still
 * running, so old ones are deleted later.
 */
#include "widgets/reports/pivot_field_chooser.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/admin/flow_row.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_secondary_button.h"

namespace {

// `fallback` is used when the icon set has no glyph of that name, so a missing icon still shows
// something.
char32_t chooserGlyph(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

// The label comes back without a parent; the layout it is added to takes it over. Its background
// is transparent so that the painted chip shows through.
QLabel* chooserIconLabel(char32_t glyph, int size) {
    auto* icon = new QLabel(AppIcons::text(glyph));
    icon->setStyleSheet(QStringLiteral("font-family: \"%1\"; font-size: %2px; background: transparent;")
                            .arg(QString::fromLatin1(AppIcons::kFontFamily))
                            .arg(size));
    return icon;
}

QColor chooserAccent() {
    return AppTokens::accentReadable();
}

}  // namespace

// The payload is the kind, a newline and the key in UTF-8: a measure with the key "sales" becomes
// "measure\nsales". The caller owns the returned object until it gives it away, as startDrag does
// to its QDrag.
QMimeData* PivotDragPayload::toMimeData() const {
    auto* data = new QMimeData;
    const QString kind = type == PivotPoolType::Measure ? u"measure"_qs : u"dimension"_qs;
    data->setData(QString::fromLatin1(kMimeType), (kind + u'\n' + key).toUtf8());
    return data;
}

// Reads back what toMimeData wrote. Null data, another format, a text without a newline and an
// unknown kind all give nullopt, so callers need a single test.
std::optional<PivotDragPayload> PivotDragPayload::from(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType))) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(data->data(QString::fromLatin1(kMimeType)));
    // The first newline is the border, so a key may contain newlines itself. "dimension\nregion"
    // splits at 9: the kind is the first 9 characters and the key starts at 10.
    const qsizetype split = text.indexOf(u'\n');
    if (split < 0) {
        return std::nullopt;
    }
    const QStringView kind = QStringView(text).left(split);
    if (kind != u"measure" && kind != u"dimension") {
        return std::nullopt;
    }
    return PivotDragPayload{text.mid(split + 1),
                            kind == u"measure" ? PivotPoolType::Measure : PivotPoolType::Dimension};
}

// ---- chip ----

PivotFieldChip::PivotFieldChip(PivotFieldRef field, PivotPoolType type, PivotFieldDropArea* area,
                               int index, bool onShelf, QWidget* parent)
    : QWidget(parent), m_field(std::move(field)), m_type(type), m_area(area), m_index(index) {
    // Taken from m_field because `field` was already moved from in the initializer list.
    setObjectName(QString(u"pivotChip_"_qs + m_field.key));
    // A chip in a pool takes no drops, so Qt offers the drag to the pool around it instead.
    setAcceptDrops(onShelf);
    setCursor(Qt::OpenHandCursor);
    auto* row = new QHBoxLayout(this);
    // On a shelf the close button stands at the right end and brings its own room, so the margin
    // there shrinks from 12 to 2.
    row->setContentsMargins(10, 4, onShelf ? 2 : 12, 4);
    row->setSpacing(6);
    row->addWidget(chooserIconLabel(type == PivotPoolType::Measure
                                        ? chooserGlyph(u"functions", AppIcons::kListAlt)
                                        : chooserGlyph(u"label", AppIcons::kListAlt),
                                    16));
    auto* label = new QLabel(m_field.label);
    label->setObjectName(QStringLiteral("pivotChipLabel"));
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(label);
    if (onShelf) {
        // The close handler copies the key and the area pointer, so it does not need to read the
        // chip, which the removal may replace.
        const QString key = m_field.key;
        auto* close = new AppIconAction(
            AppIcons::kClose, [] { return AppTokens::textSecondary(); },
            [area, key] { area->removeFromShelf(key); }, QStringLiteral("Kaldır"));
        close->setObjectName(QStringLiteral("pivotChipClose"));
        close->setFixedSize(28, 28);
        row->addWidget(close);
    }
}

void PivotFieldChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1 px outline whole inside the widget; on the bare
    // rectangle half of it would be cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, 14, 14);
    const QColor accent = m_type == PivotPoolType::Measure
                              ? QColor::fromRgba(AppColors::kAccentViolet)
                              : chooserAccent();
    QColor fill = accent;
    fill.setAlphaF(0.14f);
    // The card colour goes under the 14% accent, so the chip's tint does not depend on what lies
    // behind it. The outline comes last, over both fills.
    painter.fillPath(pill, AppTokens::cardBg());
    painter.fillPath(pill, fill);
    QColor edge = accent;
    edge.setAlphaF(0.55f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(pill);
    if (m_dropMarked) {
        // Where the dropped key will land: in front of this chip.
        painter.fillRect(QRectF(0, 3, 4, height() - 6), chooserAccent());
    }
}

// Only remembers where the press began; the drag waits until mouseMoveEvent has seen enough
// movement, so a plain click never starts one.
void PivotFieldChip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void PivotFieldChip::mouseMoveEvent(QMouseEvent* event) {
    // A release does not reset m_pressed, so the held button is tested as well. The distance is
    // horizontal plus vertical: 6 right and 5 down counts as 11.
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared before the drag because startDrag blocks until the drop, and the release that
        // ends the drag does not come to this chip as a normal mouse event.
        m_pressed = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// Builds the drag picture, then runs the drag to its end inside exec(). The face is grabbed before
// the chip is faded, so the picture under the cursor keeps its full strength.
void PivotFieldChip::startDrag() {
    // The chip lifted with a soft shadow under it.
    const QPixmap face = grab();
    const int lift = 6;
    // Room for the shadow on all four sides: a face of 100 x 36 gives an image of 112 x 48.
    QPixmap image(face.size() + QSize(2 * lift, 2 * lift));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Six nearly clear rounded boxes, from the widest to the narrowest, lie on top of each
        // other, so the shadow is darkest in the middle and thins out at the rim. With i = 6 the
        // box starts at (2, 4) and is 8 larger than the face each way; with i = 1 it starts at (7,
        // 9) and is 2 smaller. All are centred 2 px below the face.
        for (int i = lift; i > 0; --i) {
            QColor shade(0, 0, 0, 10);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(QRectF(lift - i + 2, lift - i + 4, face.width() + 2 * i - 4,
                                           face.height() + 2 * i - 4),
                                    14 + i, 14 + i);
        }
        painter.drawPixmap(lift, lift, face);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(PivotDragPayload{m_field.key, m_type}.toMimeData());
    drag->setPixmap(image);
    // Shifted by the shadow's margin so the chip stays under the cursor where it was gripped: a
    // press at (20, 10) becomes (26, 16) in the image.
    drag->setHotSpot(m_pressAt + QPoint(lift, lift));
    auto* faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(0.35);
    setGraphicsEffect(faded);
    // exec() runs its own event loop, in which the deferred deletion of this chip can take place;
    // the QPointer turns null then.
    const QPointer<PivotFieldChip> self(this);
    drag->exec(Qt::MoveAction);
    // The drop may have rebuilt the chooser and taken this chip away.
    if (self) {
        // Removing the effect also deletes it and brings back the chip's full opacity.
        setGraphicsEffect(nullptr);
    }
}

// Marks the chip as the landing place. Data of the other pool type is refused here, so the mark
// does not promise a drop that dropEvent would turn down.
void PivotFieldChip::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_area->accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dropMarked = true;
    update();
}

void PivotFieldChip::dragMoveEvent(QDragMoveEvent* event) {
    if (m_area->accepts(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PivotFieldChip::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropMarked = false;
    update();
}

// Parses the payload itself instead of calling accepts(), since it needs the key as well as the
// verdict.
void PivotFieldChip::dropEvent(QDropEvent* event) {
    const std::optional<PivotDragPayload> payload = PivotDragPayload::from(event->mimeData());
    if (!payload || payload->type != m_area->poolType()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Qt sends no leave event after a drop, so the mark has to be taken away here.
    m_dropMarked = false;
    update();
    // Comes last because it may lead the owner to replace the chips, this one included. m_index is
    // the chip's place in the list last given to setChips, so a drop on the third chip passes 2.
    m_area->dropKey(payload->key, m_index);
}

// ---- pools and shelves ----

PivotFieldDropArea::PivotFieldDropArea(Role role, const QString& title, const QString& emptyText,
                                       const PivotChooserActions& actions, QWidget* parent)
    : QFrame(parent), m_role(role), m_actions(actions) {
    setAcceptDrops(true);
    // A shelf keeps some height even when empty, which leaves a target to drop on; a pool may
    // shrink to its content.
    setMinimumHeight(isShelf() ? 96 : 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("pivotAreaTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent;"));
    column->addWidget(heading);
    m_flow = new FlowRow(8, 8);
    column->addWidget(m_flow);
    m_empty = new QLabel(emptyText);
    m_empty->setObjectName(QStringLiteral("pivotAreaEmpty"));
    m_empty->setStyleSheet(QStringLiteral("font-style: italic; background: transparent;"));
    column->addWidget(m_empty);
    column->addStretch(1);
}

// The measure pool and the value shelf hold measures, the other three roles dimensions. Accepting
// drops, chip icons and accent colours all follow from this.
PivotPoolType PivotFieldDropArea::poolType() const {
    return m_role == Role::MeasurePool || m_role == Role::Values ? PivotPoolType::Measure
                                                                 : PivotPoolType::Dimension;
}

// Replaces all chips, and the row holding them, with new ones in the order of `fields`. A chip's
// index is fixed when it is made, so a changed order needs new chips.
void PivotFieldDropArea::setChips(const std::vector<PivotFieldRef>& fields) {
    // Later: a chip may be the one whose drop or close button got us here.
    for (PivotFieldChip* chip : m_chips) {
        // Hidden and detached at once, so the old chips are off the screen although they live
        // until the event loop deletes them.
        chip->hide();
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    m_chips.clear();
    auto* flow = new FlowRow(8, 8);
    for (size_t i = 0; i < fields.size(); ++i) {
        auto* chip = new PivotFieldChip(fields[i], poolType(), this, static_cast<int>(i), isShelf());
        m_chips.append(chip);
        flow->addWidget(chip);
    }
    // The cast holds because the constructor installs a QVBoxLayout and nothing here changes it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // replaceWidget hands back the old layout item, which the caller must delete. The old row
    // itself is not deleted with it and goes separately on the next line.
    delete column->replaceWidget(m_flow, flow);
    m_flow->deleteLater();
    m_flow = flow;
    // Either the chips or the hint text is shown, never both.
    m_flow->setVisible(!fields.empty());
    m_empty->setVisible(fields.empty());
}

bool PivotFieldDropArea::accepts(const QMimeData* mime) const {
    const std::optional<PivotDragPayload> payload = PivotDragPayload::from(mime);
    return payload && payload->type == poolType();
}

// Only reports the drop to the owner. The callbacks are called without a test, so the owner must
// set them all; an empty std::function would throw.
void PivotFieldDropArea::dropKey(const QString& key, int index) {
    switch (m_role) {
    case Role::FieldPool:
        // The payload does not say which shelf the chip came from, so the key is taken off both.
        // The owner must put up with a key that is not on one of them, or on neither when a pool
        // chip is dropped back on its pool. The index means nothing for a pool.
        m_actions.removeRowField(key);
        m_actions.removeColumnField(key);
        break;
    case Role::MeasurePool:
        m_actions.removeMeasure(key);
        break;
    case Role::Rows:
        m_actions.placeField(key, index, QStringLiteral("rows"));
        break;
    case Role::Columns:
        m_actions.placeField(key, index, QStringLiteral("columns"));
        break;
    case Role::Values:
        m_actions.placeMeasure(key, index);
        break;
    }
}

void PivotFieldDropArea::removeFromShelf(const QString& key) {
    switch (m_role) {
    case Role::Rows:
        m_actions.removeRowField(key);
        break;
    case Role::Columns:
        m_actions.removeColumnField(key);
        break;
    case Role::Values:
        m_actions.removeMeasure(key);
        break;
    // Pool chips have no close button, so there is nothing to take off.
    default:
        break;
    }
}

void PivotFieldDropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_highlighted ? 2.0 : 1.0;
    // The inset follows the pen, 0.5 for the thin outline and 1 for the highlighted one, so the
    // thicker line grows inward and is not clipped.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, AppTokens::cardBg());
    const QColor accent = poolType() == PivotPoolType::Measure
                              ? QColor::fromRgba(AppColors::kAccentViolet)
                              : chooserAccent();
    if (m_highlighted) {
        QColor tint = accent;
        tint.setAlphaF(0.12f);
        painter.fillPath(path, tint);
    }
    painter.setPen(QPen(m_highlighted ? accent : AppTokens::cardBorder(), pen,
                        isShelf() ? Qt::DashLine : Qt::SolidLine));
    painter.drawPath(path);
}

void PivotFieldDropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_highlighted = true;
    update();
}

void PivotFieldDropArea::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Also runs when the drag moves from the free space onto a shelf chip that takes drops; that chip
// then shows its own mark.
void PivotFieldDropArea::dragLeaveEvent(QDragLeaveEvent*) {
    m_highlighted = false;
    update();
}

void PivotFieldDropArea::dropEvent(QDropEvent* event) {
    const std::optional<PivotDragPayload> payload = PivotDragPayload::from(event->mimeData());
    if (!payload || payload->type != poolType()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Reset by hand, as in the chip: a drop brings no leave event.
    m_highlighted = false;
    update();
    // Outside the chips: at the end of a shelf.
    dropKey(payload->key, static_cast<int>(m_chips.size()));
}

// ---- the section ----

PivotFieldChooserSection::PivotFieldChooserSection(PivotChooserActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("pivotFieldChooser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* hintRow = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("Alanları sürükleyip Satır, Sütun ve Değer kutularına bırakın."));
    hint->setObjectName(QStringLiteral("pivotChooserHint"));
    hint->setWordWrap(true);
    hintRow->addWidget(chooserIconLabel(chooserGlyph(u"drag_indicator", AppIcons::kListAlt), 18));
    hintRow->addWidget(hint, 1);
    auto* reset = new AppSecondaryButton(
        QStringLiteral("Sıfırla"), chooserGlyph(u"settings_backup_restore", AppIcons::kRefresh),
        [this] {
            // The one callback that may be left empty; the button then does nothing.
            if (m_actions.reset) {
                m_actions.reset();
            }
        });
    reset->setObjectName(QStringLiteral("pivotChooserReset"));
    hintRow->addWidget(reset);
    column->addLayout(hintRow);

    const QString allUsed = QStringLiteral("Tüm alanlar kullanımda.");
    // The areas keep a reference to the callbacks, not a copy. It must be the member, which lives
    // as long as this section, and not the `actions` parameter, which has been moved from and ends
    // with the constructor.
    m_fieldPool = new PivotFieldDropArea(PivotFieldDropArea::Role::FieldPool,
                                         QStringLiteral("Kullanılabilir Alanlar"), allUsed,
                                         m_actions);
    m_fieldPool->setObjectName(QStringLiteral("pivotFieldPool"));
    m_measurePool = new PivotFieldDropArea(PivotFieldDropArea::Role::MeasurePool,
                                           QStringLiteral("Kullanılabilir Ölçüler"), allUsed,
                                           m_actions);
    m_measurePool->setObjectName(QStringLiteral("pivotMeasurePool"));
    m_rows = new PivotFieldDropArea(PivotFieldDropArea::Role::Rows, QStringLiteral("Satırlar"),
                                    QStringLiteral("Satır alanı sürükleyin"), m_actions);
    m_rows->setObjectName(QStringLiteral("pivotRowShelf"));
    m_columns = new PivotFieldDropArea(PivotFieldDropArea::Role::Columns,
                                       QStringLiteral("Sütunlar"),
                                       QStringLiteral("Sütun alanı sürükleyin"), m_actions);
    m_columns->setObjectName(QStringLiteral("pivotColumnShelf"));
    m_values = new PivotFieldDropArea(PivotFieldDropArea::Role::Values, QStringLiteral("Değerler"),
                                      QStringLiteral("Ölçü sürükleyin"), m_actions);
    m_values->setObjectName(QStringLiteral("pivotValueShelf"));
    column->addWidget(m_fieldPool);
    column->addWidget(m_measurePool);

    m_shelfLayout = new QBoxLayout(QBoxLayout::TopToBottom);
    m_shelfLayout->setSpacing(10);
    // Equal stretch gives the three shelves the same share in either direction.
    m_shelfLayout->addWidget(m_rows, 1);
    m_shelfLayout->addWidget(m_columns, 1);
    m_shelfLayout->addWidget(m_values, 1);
    column->addLayout(m_shelfLayout);
}

// Takes the complete new state, not a difference: all five areas are rebuilt, and an empty list
// brings back that area's hint text. The owner must call it after a change, since a drop alone
// alters nothing on screen.
void PivotFieldChooserSection::setFields(const std::vector<PivotFieldRef>& availableFields,
                                         const std::vector<PivotFieldRef>& rows,
                                         const std::vector<PivotFieldRef>& columns,
                                         const std::vector<PivotFieldRef>& availableMeasures,
                                         const std::vector<PivotFieldRef>& values) {
    m_fieldPool->setChips(availableFields);
    m_measurePool->setChips(availableMeasures);
    m_rows->setChips(rows);
    m_columns->setChips(columns);
    m_values->setChips(values);
}

bool PivotFieldChooserSection::shelvesSideBySide() const {
    return m_shelfLayout->direction() == QBoxLayout::LeftToRight;
}

void PivotFieldChooserSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // 820 puts the shelves in a row, 819 stacks them. Turning the layout's direction keeps the
    // same widgets, so the chips survive a resize.
    m_shelfLayout->setDirection(width() >= kSideBySideWidth ? QBoxLayout::LeftToRight
                                                            : QBoxLayout::TopToBottom);
}
