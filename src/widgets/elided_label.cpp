/*
 * Draws text on a limited number of lines, ending the last in an ellipsis when something is left
 * out. layoutFor breaks the text for a width, and currentLayout keeps the result for the present
 * width, shared by painting, shownLines and isElided. heightForWidth and sizeHint keep measures of
 * their own. A change of text, font or line limit has to drop both caches, through forgetMeasures
 * and relayout, while a colour or alignment change only repaints.
 */
#include "widgets/elided_label.h"

#include "config/app_tokens.h"
#include "widgets/theme_events.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr QChar kEllipsis(0x2026);

// Line breaks become the separators the text layout breaks on.
QString withLineSeparators(QString text) {
    // The pair goes first; otherwise the next replacement would leave a stray carriage return.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : ElidedLabel(text, AppTextStyle::toned(appFont(14), AppTextTone::Primary), 1, parent) {}

ElidedLabel::ElidedLabel(const QString& text, const AppTextStyle& style, int maximumLines,
                         QWidget* parent)
    : QWidget(parent), m_text(text), m_style(style), m_maximumLines(maximumLines) {
    setFont(style.font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // One line has the same height at any width; several lines, or an unlimited number, do not.
    policy.setHeightForWidth(maximumLines != 1);
    setSizePolicy(policy);
    relayout();
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    forgetMeasures();
    updateGeometry();
    relayout();
}

void ElidedLabel::setTextStyle(const AppTextStyle& style) {
    m_style = style;
    setFont(style.font);
    forgetMeasures();
    updateGeometry();
    relayout();
}

void ElidedLabel::setColor(const QColor& color) {
    m_style = m_style.withColor(color);
    update();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        // The style works out its colour anew for the current theme, and a repaint follows only if
        // it differs.
        const QColor now = m_style.currentColor();
        if (now != m_style.color) {
            m_style.color = now;
            update();
        }
    }
}

void ElidedLabel::setMaximumLines(int lines) {
    // Zero, and so any negative number, means no limit in layoutFor.
    m_maximumLines = std::max(0, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maximumLines != 1);
    setSizePolicy(policy);
    forgetMeasures();
    updateGeometry();
    relayout();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QStringList ElidedLabel::shownLines() const {
    return currentLayout().lines;
}

bool ElidedLabel::isElided() const {
    return currentLayout().elided;
}

const ElidedLabel::Layout& ElidedLabel::currentLayout() const {
    // relayout sets the stored width to -1, which no widget has, so the next reader lays the text
    // out again.
    if (m_layoutWidth != width()) {
        m_layout = layoutFor(width());
        m_layoutWidth = width();
    }
    return m_layout;
}

qreal ElidedLabel::lineStep() const {
    if (m_style.lineHeight) {
        // The line height is a multiple of the pixel size: 14 px at 1.5 gives 21. The font must be
        // sized in pixels, since Qt reports -1 for one sized in points.
        return m_style.font.pixelSize() * *m_style.lineHeight;
    }
    return QFontMetricsF(m_style.font).lineSpacing();
}

ElidedLabel::Layout ElidedLabel::layoutFor(qreal width) const {
    Layout result;
    if (m_text.isEmpty()) {
        return result;
    }
    const QString text = withLineSeparators(m_text);
    QTextLayout layout(text, m_style.font);
    QTextOption option;
    // Without wrapping the text still breaks at line separators, so a single-line label can have
    // lines left over.
    option.setWrapMode(m_maximumLines == 1 ? QTextOption::NoWrap
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        lines.append(line);
    }
    layout.endLayout();

    // Trailing spaces and the separator are cut off, so they do not shift centred or right-aligned
    // lines.
    const auto lineText = [&text](const QTextLine& line) {
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator)) {
            part.chop(1);
        }
        return part;
    };
    // With five lines and a limit of three, the loop below adds the first two, and the third is
    // handled apart because it may need the ellipsis.
    const qsizetype shown =
        m_maximumLines > 0 ? std::min<qsizetype>(lines.size(), m_maximumLines) : lines.size();
    for (qsizetype i = 0; i + 1 < shown; ++i) {
        result.lines.append(lineText(lines[i]));
    }
    const QTextLine& last = lines[shown - 1];
    const bool cut = shown < lines.size();
    // A cut line takes all the remaining text, so the elision can fill the width instead of
    // stopping at the last word break.
    QString rest = text.mid(last.textStart());
    if (!cut) {
        rest = lineText(last);
    }
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    const QFontMetricsF metrics(m_style.font);
    if (cut) {
        // The text goes on: the last shown line ends in an ellipsis.
        QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
        // The remainder can fit whole: "a\nb" on one line becomes "a b", which needs no
        // shortening. The line's own text plus an ellipsis is used then, giving "a…".
        if (!elided.endsWith(kEllipsis)) {
            elided = metrics.elidedText(lineText(last) + kEllipsis, Qt::ElideRight, width);
            if (!elided.endsWith(kEllipsis)) {
                elided += kEllipsis;
            }
        }
        result.elided = true;
        result.lines.append(elided);
    } else if (metrics.horizontalAdvance(rest) > width + 0.5) {
        // Nothing follows this line, but it is wider than the label, as an unwrapped line can be.
        // The half pixel of tolerance keeps rounding from eliding text that fits.
        result.elided = true;
        result.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    } else {
        result.lines.append(rest);
    }
    return result;
}

void ElidedLabel::relayout() {
    m_layoutWidth = -1;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the drawn layout is dropped; the line counts are stored by width and stay valid.
    relayout();
}

bool ElidedLabel::hasHeightForWidth() const {
    return m_maximumLines != 1;
}

void ElidedLabel::forgetMeasures() {
    m_widest = -1;
    m_lineCounts.clear();
}

int ElidedLabel::heightForWidth(int width) const {
    qsizetype lines = -1;
    for (const auto& [known, count] : m_lineCounts) {
        if (known == width) {
            lines = count;
        }
    }
    if (lines < 0) {
        // The drawn layout is reused when it was made for the same width.
        lines = m_layoutWidth == width ? m_layout.lines.size() : layoutFor(width).lines.size();
        // A layout pass tries a handful of widths; older ones are let go.
        if (m_lineCounts.size() >= 4) {
            m_lineCounts.erase(m_lineCounts.begin());
        }
        m_lineCounts.emplace_back(width, lines);
    }
    // Empty text has no lines but still takes the height of one.
    const auto count = std::max<qsizetype>(1, lines);
    return int(std::ceil(count * lineStep()));
}

QSize ElidedLabel::sizeHint() const {
    if (m_widest < 0) {
        const QFontMetricsF metrics(m_style.font);
        qreal widest = 0;
        for (const QString& paragraph : m_text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(paragraph));
        }
        m_widest = widest;
    }
    // The spare pixel keeps a label of exactly this width from eliding its text.
    const int w = int(std::ceil(m_widest)) + 1;
    return QSize(w, m_maximumLines == 1 ? int(std::ceil(lineStep())) : heightForWidth(w));
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(m_style.font);
    const int w = int(std::ceil(metrics.horizontalAdvance(kEllipsis))) + 1;
    // The minimum never exceeds the hint: empty text has a hint 1 pixel wide, less than an
    // ellipsis needs.
    return QSize(std::min(w, sizeHint().width()), int(std::ceil(lineStep())));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    const Layout& layout = currentLayout();
    if (layout.lines.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_style.font);
    painter.setPen(m_style.color);
    const QFontMetricsF metrics(m_style.font);
    const qreal step = lineStep();
    // Centres the glyphs in the line step: with ascent 13, descent 3 and step 21 the baseline is
    // at 2.5 + 13 = 15.5.
    const qreal baseline = (step - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    qreal y = 0;
    for (const QString& line : layout.lines) {
        const qreal w = metrics.horizontalAdvance(line);
        qreal x = 0;
        // Only horizontal flags count; without one the text starts at the left, and the first line
        // is at the top.
        if (m_alignment & Qt::AlignHCenter) {
            x = (width() - w) / 2;
        } else if (m_alignment & Qt::AlignRight) {
            x = width() - w;
        }
        painter.drawText(QPointF(x, y + baseline), line);
        y += step;
    }
}
