/*
 * Finds texts on a page that a reader cannot read in full or make out, and combo boxes whose open
 * list is too short. Each widget goes through a reader chosen by its class, which returns the
 * whole text, its font and colour, the rectangle it is drawn in and, if the widget itself cuts it,
 * the reason. cutTexts() adds cuts made by surrounding widgets, and lowContrastTexts() compares
 * the colour with the background found in a picture of the page. Both walk the page through
 * forEachShownText(), while shortPopups() opens the combo boxes itself. The page needs its final
 * layout first, as everything is measured from current sizes. The findings are plain text, which
 * describe() turns into lines.
 */
#include "readability_check.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "widgets/app_form_field.h"
#include "widgets/app_info_row.h"
#include "widgets/core/selector_button.h"
#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Name of the dynamic property that markElidedOnPurpose() sets and cutTexts() reads. The contrast
// check ignores it, so a marked text still needs a readable colour.
constexpr char kElidedOnPurpose[] = "galleryElidedOnPurpose";

// An open drop-down shows this many entries at least (all of a shorter list).
constexpr int kPopupRows = 8;

// Rounding of text measures and antialiased edges.
constexpr qreal kWidthSlack = 1.0;

// A text as a widget shows it.
struct ShownText {
    // The whole text even when the widget shows just part of it, so that a finding names what was
    // meant to be read.
    QString text;
    // Left at the default by readers that do not know the font; it then merely sets the height
    // tolerance in cutTexts().
    QFont font;
    QColor color;   // invalid: not measured for contrast
    QRect glyphs;   // where it is drawn, in the widget
    QString cut;    // why it is not shown whole (empty when it is)
};

// Builds the label of a finding, such as QLabel#title "Save". Line breaks and runs of blanks
// become single blanks. A text over 48 characters is cut to 47 plus an ellipsis, so it ends up at
// 48.
QString nameOf(const QWidget* widget, const QString& text) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QLatin1Char('#') + widget->objectName();
    }
    QString shown = text.simplified();
    if (shown.size() > 48) {
        shown = shown.left(47) + QChar(0x2026);
    }
    return name + QStringLiteral(" \"") + shown + QLatin1Char('"');
}

// Contents of a scroll area are children of its viewport, not of the area itself, so the viewport
// is the ancestor to recognise.
bool isScrollView(const QWidget* widget) {
    const auto* area = widget->parentWidget()
                           ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget())
                           : nullptr;
    return area && area->viewport() == widget;
}

// `rect` of `widget` as far as its ancestors up to `page` show it, in the
// page's coordinates; with `stopAtScrollView`, only up to the first scroll
// area's view (what lies beyond it is reached by scrolling).
QRect shownPart(const QWidget* widget, const QRect& rect, const QWidget* page,
                bool stopAtScrollView) {
    // Starts in page coordinates and is narrowed by each ancestor in turn, the page included. A
    // label 100 px wide at x = 350 in a 400 px box keeps 50 px. The page has to be an ancestor of
    // the widget, as mapTo() requires.
    QRect shown(widget->mapTo(page, rect.topLeft()), rect.size());
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        // Leaves before the viewport's own rectangle is applied, so text that is merely scrolled
        // out keeps its full size.
        if (stopAtScrollView && isScrollView(up)) {
            break;
        }
        shown &= QRect(up->mapTo(page, QPoint(0, 0)), up->size());
        if (up == page) {
            break;
        }
    }
    return shown;
}

// The width and height of a label's plain text unwrapped.
QSizeF plainExtent(const QString& text, const QFont& font) {
    // The width is that of the widest line. The height is one font height plus a line spacing for
    // each further line: three lines at height 15 and spacing 16 need 15 + 2 * 16 = 47 px.
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return QSizeF(width, metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
}

// Too little height shows as cut glyphs only when it takes more than a
// sliver of the line's room above and below the letters.
bool tooShort(qreal needed, int room, const QFont& font) {
    // The tolerance is a fifth of the font's height, but at least 2 px. At a height of 15 it is 3
    // px, so a need of 18 px passes in 15 px and fails in 14.
    return needed - room > std::max(2.0, QFontMetricsF(font).height() / 5);
}

// Measures a label the way QLabel lays it out: margins, then indent, then either wrapped or
// single-line text. A label that is empty or shows a pixmap has no text to judge.
std::optional<ShownText> labelText(QLabel* label) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) {
        return std::nullopt;
    }
    // With AutoText the label itself decides by the same mightBeRichText() test, so both agree on
    // whether the markup is shown or interpreted.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    ShownText shown;
    shown.font = label->font();
    shown.color = label->palette().color(label->foregroundRole());
    // A rich label is parsed once, for its words and its size.
    std::optional<QTextDocument> document;
    if (rich) {
        document.emplace();
        document->setDefaultFont(shown.font);
        // The default document margin of 4 px would add 8 px to both measures and report labels
        // that fit.
        document->setDocumentMargin(0);
        document->setHtml(label->text());
        shown.text = document->toPlainText();
    } else {
        shown.text = label->text();
    }
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    // A negative indent means automatic: with a frame QLabel uses half the width of an "x", so 4
    // px for one that is 8 px wide, and without a frame none.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) {
        indent = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2;
    }
    if (indent > 0) {
        // The alignment may be given as leading or trailing; this resolves it to the real side for
        // right-to-left layouts before the indent is taken off.
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(),
                                                            label->alignment());
        if (align & Qt::AlignLeft) {
            room.setLeft(room.left() + indent);
        } else if (align & Qt::AlignRight) {
            room.setRight(room.right() - indent);
        }
    }
    // Wrapped text adapts to the width, so what can run out is the height. heightForWidth() takes
    // the full width and includes the margins, hence the comparison with the label's full height
    // and not with the room. A result of zero or less says nothing and is skipped.
    if (label->wordWrap()) {
        shown.glyphs = room;
        const int needed = label->heightForWidth(label->width());
        if (needed > 0 && tooShort(needed, label->height(), shown.font)) {
            shown.cut = QStringLiteral("wraps to %1 px in %2 px").arg(needed).arg(label->height());
        }
        return shown;
    }
    const QSizeF extent = document
                              ? QSizeF(document->idealWidth(), document->size().height())
                              : plainExtent(label->text(), shown.font);
    // Width is tested first and one reason is kept, so a label that is both too narrow and too low
    // is reported for its width.
    if (extent.width() > room.width() + kWidthSlack) {
        shown.cut = QStringLiteral("%1 px wide in %2 px").arg(std::ceil(extent.width())).arg(room.width());
    } else if (tooShort(extent.height(), room.height(), shown.font)) {
        shown.cut =
            QStringLiteral("%1 px high in %2 px").arg(std::ceil(extent.height())).arg(room.height());
    }
    // Limited to the room, so the rectangle never reaches outside the label. What the label itself
    // cuts is already in shown.cut; cutTexts() uses this rectangle for cuts by ancestors.
    const QSize drawn(std::min(int(std::ceil(extent.width())), room.width()),
                      std::min(int(std::ceil(extent.height())), room.height()));
    shown.glyphs = QStyle::alignedRect(label->layoutDirection(), label->alignment(), drawn, room);
    return shown;
}

// A button's text as shown: "&&" is one "&", a single "&" marks the shortcut.
QString withoutMnemonics(const QString& text) {
    QString shown;
    // An ampersand with a character after it is dropped and that character is kept, whatever it
    // is: "Save && &Exit" becomes "Save & Exit". A lone ampersand at the very end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

std::optional<ShownText> pushButtonText(QPushButton* button) {
    if (button->text().isEmpty()) {
        return std::nullopt;
    }
    ShownText shown;
    shown.text = withoutMnemonics(button->text());
    shown.font = button->font();
    shown.color = button->palette().color(button->foregroundRole());
    // The style works out the contents rectangle from this option, so it has to describe the
    // button as it is painted, with icon and flatness. Asking the style also accounts for padding
    // that a style sheet adds.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetricsF metrics(shown.font);
    qreal needed = metrics.horizontalAdvance(shown.text);
    if (!button->icon().isNull()) {
        // The icon shares the row with the text, so its width and 4 px more count towards the
        // need.
        needed += button->iconSize().width() + 4;
    }
    if (needed > room.width() + kWidthSlack) {
        shown.cut = QStringLiteral("%1 px wide in %2 px").arg(std::ceil(needed)).arg(room.width());
    } else if (tooShort(metrics.height(), room.height(), shown.font)) {
        shown.cut = QStringLiteral("%1 px high in %2 px").arg(metrics.height()).arg(room.height());
    }
    // Icon and text together, centred and limited to the room, as the style is asked to centre a
    // button's contents.
    shown.glyphs = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                                       QSize(std::min(int(std::ceil(needed)), room.width()),
                                             std::min(int(std::ceil(metrics.height())), room.height())),
                                       room);
    return shown;
}

std::optional<ShownText> toolButtonText(QToolButton* button) {
    // No text is drawn in icon-only mode. A button that follows the style and has an icon is
    // treated the same way, so its text is not checked.
    if (button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly ||
        (button->toolButtonStyle() == Qt::ToolButtonFollowStyle && !button->icon().isNull())) {
        return std::nullopt;
    }
    ShownText shown;
    shown.text = withoutMnemonics(button->text());
    shown.font = button->font();
    shown.color = button->palette().color(button->foregroundRole());
    const QFontMetricsF metrics(shown.font);
    qreal needed = metrics.horizontalAdvance(shown.text);
    if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull()) {
        needed += button->iconSize().width() + 4;
    }
    // The tool button's frame takes a few pixels on either side.
    const QRect room = button->rect().adjusted(2, 2, -2, -2);
    // Only the width is checked for tool buttons; a height that is too small goes unreported by
    // this reader.
    if (needed > room.width() + kWidthSlack) {
        shown.cut = QStringLiteral("%1 px wide in %2 px").arg(std::ceil(needed)).arg(room.width());
    }
    shown.glyphs = room;
    return shown;
}

std::optional<ShownText> comboText(QComboBox* combo) {
    // An editable combo box shows its text in a line edit, which this measure does not describe.
    if (combo->isEditable()) {
        return std::nullopt;
    }
    // The hint shown while nothing is chosen is measured for room, not colour.
    const bool placeholder = combo->currentText().isEmpty();
    ShownText shown;
    shown.text = placeholder ? combo->placeholderText() : combo->currentText();
    if (shown.text.isEmpty()) {
        return std::nullopt;
    }
    shown.font = combo->font();
    if (!placeholder) {
        shown.color = combo->palette().color(QPalette::ButtonText);
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = shown.text;
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.subControls = QStyle::SC_All;
    // The part of the box left for the text once the style has placed the arrow and the frame. The
    // option must carry the same frame and icon settings as the real box, or the room would be
    // off.
    const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, combo);
    const QFontMetricsF metrics(shown.font);
    qreal needed = metrics.horizontalAdvance(shown.text);
    if (!option.currentIcon.isNull()) {
        needed += option.iconSize.width() + 4;
    }
    // A layout can squeeze the box below its minimum hint. That is reported ahead of the glyph
    // height, because it cuts the box itself.
    const int lowest = combo->minimumSizeHint().height();
    if (needed > room.width() + kWidthSlack) {
        shown.cut = QStringLiteral("%1 px wide in %2 px").arg(std::ceil(needed)).arg(room.width());
    } else if (combo->height() < lowest) {
        shown.cut = QStringLiteral("%1 px high, needs %2 px").arg(combo->height()).arg(lowest);
    } else if (tooShort(metrics.height(), room.height(), shown.font)) {
        shown.cut = QStringLiteral("%1 px high in %2 px").arg(metrics.height()).arg(room.height());
    }
    shown.glyphs = room;
    return shown;
}

// The entries of an open drop-down its list shows whole.
int wholePopupRows(const QComboBox* combo) {
    // Needs the popup to be open, because the row rectangles come from the laid-out view;
    // shortPopups() sees to that.
    const QAbstractItemView* view = combo->view();
    const QRect shown = view->viewport()->rect();
    int rows = 0;
    for (int row = 0; row < combo->count(); ++row) {
        // Uses the combo box's own model column and root, as its entries need not sit in column 0
        // at the top of the model.
        const QRect at = view->visualRect(
            combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()));
        // A row that is partly scrolled out does not count, since the viewport has to contain all
        // of it.
        if (!at.isEmpty() && shown.contains(at)) {
            ++rows;
        }
    }
    return rows;
}

std::optional<ShownText> elidedLabelText(ElidedLabel* label) {
    if (label->text().isEmpty()) {
        return std::nullopt;
    }
    ShownText shown;
    shown.text = label->text();
    shown.font = label->textStyle().font;
    shown.color = label->textStyle().currentColor();
    // A style without a colour of its own falls back to the palette, so the contrast check still
    // has a colour to measure.
    if (!shown.color.isValid()) {
        shown.color = label->palette().color(label->foregroundRole());
    }
    shown.glyphs = label->rect();
    // The label knows whether it shortened its text. If it did not, the height can still be too
    // small for the lines it wants to draw.
    if (label->isElided()) {
        shown.cut = QStringLiteral("elided to \"%1\" (%2 px wide)")
                        .arg(label->shownLines().join(QLatin1Char(' ')))
                        .arg(label->width());
    } else if (tooShort(label->heightForWidth(label->width()), label->height(), shown.font)) {
        shown.cut = QStringLiteral("%1 px high in %2 px")
                        .arg(label->heightForWidth(label->width()))
                        .arg(label->height());
    }
    return shown;
}

// The kit's widgets that cut their own text with an ellipsis: the shown text
// differs from the whole one. Their colours are their own (not measured).
std::optional<ShownText> selfElidingText(QWidget* widget) {
    // The colour stays invalid, which makes lowContrastTexts() pass over these widgets.
    ShownText shown;
    shown.glyphs = widget->rect();
    QString whole;
    if (auto* row = qobject_cast<AppInfoRow*>(widget)) {
        // Rebuilt in the form shownText() is compared in: label, colon, value, with line breaks as
        // blanks. Any change to how the row joins them has to be made here too, or every row would
        // be reported as elided.
        whole = row->label() + QStringLiteral(": ") + row->shownValue();
        whole.replace(QLatin1Char('\n'), QLatin1Char(' '));
        shown.text = row->shownText();
    } else if (auto* selector = qobject_cast<SelectorButton*>(widget)) {
        whole = selector->text();
        shown.text = selector->shownText();
    } else {
        return std::nullopt;
    }
    if (shown.text != whole) {
        // The message takes the shortened text first; after that the whole one replaces it, so the
        // finding is named by the full text.
        shown.cut = QStringLiteral("elided to \"%1\"").arg(shown.text);
        shown.text = whole;
    }
    return shown;
}

// A form field draws its label itself, resting in the box; the field asks for
// the width that holds it whole.
std::optional<ShownText> formFieldLabel(AppFormField* field) {
    if (field->label().isEmpty()) {
        return std::nullopt;
    }
    ShownText shown;
    shown.text = field->label();
    shown.glyphs = field->rect();
    // The field's minimum hint is the measure here, so just the width is compared. No colour is
    // set, which leaves the label out of the contrast check.
    if (field->width() < field->minimumSizeHint().width()) {
        shown.cut = QStringLiteral("label needs %1 px in %2 px")
                        .arg(field->minimumSizeHint().width())
                        .arg(field->width());
    }
    return shown;
}

// The first matching class wins, so a subclass is read as its base wherever the base is listed. A
// new reader for a derived class has to go above that of its base. Widgets that match none give
// nullopt and are skipped.
std::optional<ShownText> shownText(QWidget* widget) {
    if (auto* field = qobject_cast<AppFormField*>(widget)) {
        return formFieldLabel(field);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return labelText(label);
    }
    if (auto* label = qobject_cast<ElidedLabel*>(widget)) {
        return elidedLabelText(label);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return comboText(combo);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        return pushButtonText(button);
    }
    if (auto* button = qobject_cast<QToolButton*>(widget)) {
        return toolButtonText(button);
    }
    return selfElidingText(widget);
}

// The texts the page shows now: visible widgets with a part on the page.
template <typename Visit>
void forEachShownText(QWidget* page, Visit visit) {
    // Takes in descendants at every depth but not the page itself.
    const QList<QWidget*> widgets = page->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // isVisibleTo() asks about visibility relative to the page, so it works even while the
        // page's own window is hidden. The clipping here goes through scroll views as well, so a
        // widget scrolled completely out of sight is left out.
        if (!widget->isVisibleTo(page) || widget->width() <= 0 || widget->height() <= 0 ||
            shownPart(widget, widget->rect(), page, false).isEmpty()) {
            continue;
        }
        if (const std::optional<ShownText> text = shownText(widget)) {
            visit(widget, *text);
        }
    }
}

// The colour most painted in `rect` of `picture` besides the text's own
// (large bold glyphs may cover more of their rect than the background does).
QColor mostPainted(const QImage& picture, const QRect& rect, std::optional<QRgb> ink) {
    // Counts every pixel by exact colour. Alpha is forced to opaque, so pixels that differ in
    // alpha alone are counted together.
    QHash<QRgb, int> counts;
    const QRect inside = rect & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[line[x] | 0xFF000000u];
        }
    }
    // Colours whose channel differences add up to 12 or less count as ink. For ink 32,32,32 the
    // pixel 36,36,36 (4 + 4 + 4) is ink and 37,36,36 is not. Without an ink colour nothing is left
    // out.
    const auto nearInk = [&ink](QRgb rgb) {
        return ink && std::abs(qRed(rgb) - qRed(*ink)) + std::abs(qGreen(rgb) - qGreen(*ink)) +
                              std::abs(qBlue(rgb) - qBlue(*ink)) <=
                          12;
    };
    QRgb most = 0;
    int best = -1;
    // The first colour found wins a tie, and a hash has no set order, so between equally frequent
    // colours the choice is arbitrary. If every pixel is ink or the rectangle is empty, best stays
    // -1 and an invalid colour is returned.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best && !nearInk(it.key())) {
            best = it.value();
            most = it.key();
        }
    }
    return best < 0 ? QColor() : QColor::fromRgb(most);
}

// Whether another widget lies over the middle of `shown` (a dialog's barrier
// over the page, say): what it hides is not read.
bool isCovered(QWidget* page, QWidget* widget, const QRect& shown) {
    // Expects page coordinates and tests the centre point alone, so a widget over just an edge of
    // the text goes unnoticed. Parents and children of the widget do not count as covering it.
    const QWidget* top = page->childAt(shown.center());
    return top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
}

// Icon-font glyphs (the private use area) are graphics, not words.
bool isIcon(const QString& text) {
    // The emptiness test is needed because all_of() is true for an empty range. Surrogates are
    // accepted since glyphs beyond the basic plane arrive as pairs, so any text made up of such
    // characters, emoji included, counts as an icon.
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c.isSurrogate() || c.category() == QChar::Other_PrivateUse;
    });
}

// Large text may have the lower contrast of graphics. The limits are 24 px, or 18 px in bold: 20
// px bold is large, 20 px regular is not. QFontInfo gives a pixel size even for a font set in
// points.
bool isLarge(const QFont& font) {
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 24 || (pixels >= 18 && font.weight() >= QFont::Bold);
}

}  // namespace

namespace ReadabilityCheck {

QList<ReadabilityFinding> cutTexts(QWidget* page) {
    QList<ReadabilityFinding> findings;
    forEachShownText(page, [&](QWidget* widget, const ShownText& text) {
        // The mark counts for the widget that carries it; its children are still checked.
        if (widget->property(kElidedOnPurpose).toBool()) {
            return;
        }
        QString cut = text.cut;
        // A cut made by the widget itself goes first. The ancestors are looked at when the widget
        // claims to show everything.
        if (cut.isEmpty() && !text.glyphs.isEmpty()) {
            // Cut by what the widget sits in.
            const QRect kept = shownPart(widget, text.glyphs, page, true);
            if (kept.isEmpty()) {
                return;  // folded away whole (a collapsed section)
            }
            // Text 120 px wide of which 118 px are visible loses 2 px, above the slack of 1, and
            // is reported. A loss of 1 px is not. Height has the wider tolerance of tooShort().
            const int lostWidth = text.glyphs.width() - kept.width();
            if (lostWidth > kWidthSlack || tooShort(text.glyphs.height(), kept.height(), text.font)) {
                cut = QStringLiteral("%1x%2 px of its %3x%4 px shown")
                          .arg(kept.width())
                          .arg(kept.height())
                          .arg(text.glyphs.width())
                          .arg(text.glyphs.height());
            }
        }
        if (!cut.isEmpty()) {
            findings.append({nameOf(widget, text.text), QStringLiteral("cut: ") + cut});
        }
    });
    return findings;
}

// Positions in the page are used directly as pixel positions in the picture, so the picture has to
// show this page at its current size with one pixel per unit.
QList<ReadabilityFinding> lowContrastTexts(QWidget* page, const QImage& picture) {
    QList<ReadabilityFinding> findings;
    // mostPainted() reads the scan lines as 32-bit values, which needs this format whatever the
    // picture came in.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    forEachShownText(page, [&](QWidget* widget, const ShownText& text) {
        // Left out are texts whose reader gave no colour, disabled widgets and blank texts.
        if (!text.color.isValid() || !widget->isEnabled() || text.text.trimmed().isEmpty()) {
            return;
        }
        // Clipped by scroll views too, unlike in cutTexts(), because what is scrolled away has no
        // pixels in the picture.
        const QRect glyphs = shownPart(widget, text.glyphs, page, false);
        if (glyphs.isEmpty() || isCovered(page, widget, glyphs)) {
            return;
        }
        // A few pixels around the glyphs, where only the background shows.
        const QRect behind = shownPart(widget, text.glyphs.adjusted(-4, -4, 4, 4), page, false);
        // A translucent text's colour is not in the picture as given.
        const QColor background = mostPainted(
            argb, behind,
            text.color.alpha() == 255 ? std::optional<QRgb>(text.color.rgb()) : std::nullopt);
        if (!background.isValid()) {
            return;
        }
        // A translucent text is judged by the colour it makes over its background, while the
        // message below names the colour as given, with its alpha.
        const QColor ink = AppColors::blend(background, text.color);
        const qreal needed = isLarge(text.font) || isIcon(text.text) ? AppTokens::kGraphicContrast
                                                : AppTokens::kTextContrast;
        const qreal ratio = AppColors::contrastRatio(ink, background);
        // The margin matches the two decimals of the message: if 4.5 is needed, 4.496 would print
        // as 4.50 and passes, while 4.49 is reported.
        if (ratio < needed - 0.005) {
            findings.append({nameOf(widget, text.text),
                             QStringLiteral("contrast %1:1 (%2 on %3), needs %4:1")
                                 .arg(ratio, 0, 'f', 2)
                                 .arg(text.color.name(text.color.alpha() < 255 ? QColor::HexArgb
                                                                               : QColor::HexRgb),
                                      background.name())
                                 .arg(needed, 0, 'f', 1)});
        }
    });
    return findings;
}

// Opens each usable combo box in turn and counts the entries it shows whole. Hidden, disabled,
// empty and scrolled-out boxes are skipped. It really shows popups, so it has to run where widgets
// may be opened.
QList<ReadabilityFinding> shortPopups(QWidget* page) {
    QList<ReadabilityFinding> findings;
    const QList<QComboBox*> combos = page->findChildren<QComboBox*>();
    for (QComboBox* combo : combos) {
        if (!combo->isVisibleTo(page) || !combo->isEnabled() || combo->count() == 0 ||
            shownPart(combo, combo->rect(), page, false).isEmpty()) {
            continue;
        }
        combo->showPopup();
        // A list of 3 entries has to show all 3, one of 40 has to show 8.
        const int expected = std::min(combo->count(), kPopupRows);
        // Counted between showPopup() and hidePopup(), while the rows have their places. A popup
        // that did not open counts as 0 rows and is therefore reported.
        const int rows = combo->view()->isVisible() ? wholePopupRows(combo) : 0;
        combo->hidePopup();
        if (rows < expected) {
            findings.append({nameOf(combo, combo->currentText()),
                             QStringLiteral("popup shows %1 of %2 entries whole, needs %3")
                                 .arg(rows)
                                 .arg(combo->count())
                                 .arg(expected)});
        }
    }
    return findings;
}

void markElidedOnPurpose(QWidget* widget) {
    // Has to be set before cutTexts() runs, and it stays on the widget from then on.
    widget->setProperty(kElidedOnPurpose, true);
}

// Gives one line for each finding, in the order found, such as: tokens: QLabel "Save" cut: 60 px
// wide in 50 px. No findings give an empty list.
QStringList describe(const QList<ReadabilityFinding>& findings, const QString& where) {
    QStringList lines;
    for (const ReadabilityFinding& finding : findings) {
        lines.append(where + QStringLiteral(": ") + finding.widget + QStringLiteral(" ") +
                     finding.problem);
    }
    return lines;
}

}  // namespace ReadabilityCheck
