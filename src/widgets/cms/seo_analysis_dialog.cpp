/*
 * Builds a dialog that runs one analysis over a post's SEO inputs and lays the result out in a
 * single scrolled column: metric rows first, then a search-result preview and a shared-link
 * preview. The constructor does the whole job from m_inputs and m_analysis, so the contents are a
 * snapshot and a changed post needs a new dialog. Metric rows follow theme changes by asking for
 * their colour again, while the two previews keep fixed colours. show() is the awaitable way in:
 * it creates the dialog and hands it to DialogHost.
 */
#include "widgets/cms/seo_analysis_dialog.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_divider.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/network_image.h"
#include "widgets/pill_label.h"
#include "widgets/theme_events.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kSeoGlobeGlyph = 0xE80B;
constexpr char32_t kSeoErrorGlyph = 0xE000;
constexpr char32_t kSeoWarningGlyph = 0xE002;

// The colour is worked out at each call and not stored, because callers ask again after a palette
// change. A level other than Good or Warn falls to the danger colour.
QColor seoLevelColor(seo::SeoLevel level) {
    switch (level) {
    case seo::SeoLevel::Good: return AppTokens::readable(QColor::fromRgba(AppColors::kSuccess));
    case seo::SeoLevel::Warn: return AppTokens::readable(QColor::fromRgba(AppColors::kAmber));
    default: return AppTokens::readable(QColor::fromRgba(AppColors::kDanger));
    }
}

// Groups the levels exactly as seoLevelColor does. Keep both switches in step, or a row's sign and
// its colour will tell different things.
char32_t seoLevelGlyph(seo::SeoLevel level) {
    switch (level) {
    case seo::SeoLevel::Good: return AppIcons::kCheckCircle;
    case seo::SeoLevel::Warn: return kSeoWarningGlyph;
    default: return kSeoErrorGlyph;
    }
}

// A metric: its sign, label and value on one line, the hint below.
class SeoMetricRow : public QWidget {
public:
    SeoMetricRow(const seo::SeoMetric& metric, QWidget* parent) : QWidget(parent), m_level(metric.level) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(10);
        // The colour callback captures the level by value and not the row, so it doesn't depend on
        // the row's members.
        auto* sign = new ThemedGlyph(seoLevelGlyph(m_level), 20, [level = m_level] { return seoLevelColor(level); }, this);
        row->addWidget(sign, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* head = new QHBoxLayout;
        // The stretch of 1 gives the label the spare width, which pushes the value to the right
        // edge.
        head->addWidget(new ElidedLabel(metric.label, AppTextStyles::labelValue(), 1, this), 1);
        m_value = new ElidedLabel(metric.value, AppTextStyles::labelValue().withWeight(700), 1, this);
        m_value->setObjectName(QStringLiteral("seoMetricValue"));
        m_value->setAlignment(Qt::AlignRight);
        head->addWidget(m_value);
        text->addLayout(head);
        auto* hint = new ElidedLabel(metric.hint, AppTextStyles::bodySm(), 0, this);
        hint->setObjectName(QStringLiteral("seoMetricHint"));
        text->addWidget(hint);
        row->addLayout(text, 1);
        // The style given at construction carries no level colour, so it is set here once and
        // again in changeEvent().
        m_value->setColor(seoLevelColor(m_level));
    }

protected:
    // Only the value label is recoloured by hand; the sign gets its colour through the callback
    // given to it in the constructor.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (isPaletteChange(event))
            m_value->setColor(seoLevelColor(m_level));
    }

private:
    seo::SeoLevel m_level;
    ElidedLabel* m_value;
};

// `color` is written as 0xRRGGBB without an alpha byte. QColor::fromRgb ignores alpha and yields
// an opaque colour; fromRgba would read 0x202124 as alpha 0 and the text would be invisible.
ElidedLabel* seoFixedLabel(const QString& text, int size, int weight, QRgb color, int lines, QWidget* parent) {
    AppTextStyle style = AppTextStyles::bodyMd().withPixelSize(size).withWeight(weight).withColor(QColor::fromRgb(color));
    return new ElidedLabel(text, style, lines, parent);
}

// A search-engine result, on white whatever the theme.
class SeoSerpPreview : public QWidget {
public:
    SeoSerpPreview(const QString& displayUrl, const QString& title, const QString& description, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("seoSerpPreview"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(4);
        auto* urlRow = new QHBoxLayout;
        urlRow->setSpacing(8);
        // An empty widget that only reserves an 18 by 18 place in the layout. paintEvent() draws
        // the circle wherever the layout has put it.
        auto* dot = new QWidget(this);
        dot->setFixedSize(18, 18);
        dot->setObjectName(QStringLiteral("seoSerpDot"));
        urlRow->addWidget(dot);
        auto* url = seoFixedLabel(displayUrl, 12, 400, 0x202124, 1, this);
        url->setObjectName(QStringLiteral("seoSerpUrl"));
        urlRow->addWidget(url, 1);
        column->addLayout(urlRow);
        // Two limits apply in turn: the text is cut with a limit of 60, then the label keeps to
        // one line at the width it has.
        auto* heading = seoFixedLabel(seo::truncate(title, 60), 18, 400, 0x1A0DAB, 1, this);
        heading->setObjectName(QStringLiteral("seoSerpTitle"));
        column->addWidget(heading);
        auto* text = seoFixedLabel(seo::truncate(description, 160), 13, 400, 0x4D5156, 2, this);
        text->setObjectName(QStringLiteral("seoSerpDescription"));
        column->addWidget(text);
        m_dot = dot;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xDA, 0xDC, 0xE0));
        painter.setBrush(Qt::white);
        // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside
        // the widget: at a width of 600 the outline runs from 0.5 to 599.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE8, 0xEA, 0xED));
        // The geometry of a direct child is already in this widget's coordinates, so it needs no
        // mapping. Moving the dot under another parent would break that.
        painter.drawEllipse(QRectF(m_dot->geometry()));
    }

private:
    // Owned by this widget as its Qt child; kept only so that paintEvent() can read its position.
    QWidget* m_dot;
};

// The card a messaging or social site shows for a shared link.
class SeoOgPreview : public QWidget {
public:
    SeoOgPreview(const QString& host, const QString& imageUrl, const QString& title, const QString& description,
              QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("seoOgPreview"));
        auto* column = new QVBoxLayout(this);
        // The margin of 1 at the left, top and right leaves the painted border visible around the
        // picture. resizeEvent() subtracts the two side margins as its 2, so change them together.
        column->setContentsMargins(1, 1, 1, 12);
        column->setSpacing(4);
        m_image = new NetworkImage(this);
        m_image->setObjectName(QStringLiteral("seoOgImage"));
        // One less than the card's own radius of 8, as the picture sits one pixel inside the
        // border.
        m_image->setCornerRadius(7);
        m_image->setPlaceholderGlyph(AppIcons::kImage);
        m_image->setFailedGlyph(AppIcons::kBrokenImage);
        m_image->setUrl(imageUrl.trimmed());
        column->addWidget(m_image);
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(12, 6, 12, 0);
        texts->setSpacing(3);
        auto* hostLabel = seoFixedLabel(host.toUpper(), 11, 400, 0x606770, 1, this);
        hostLabel->setObjectName(QStringLiteral("seoOgHost"));
        texts->addWidget(hostLabel);
        auto* heading = seoFixedLabel(seo::truncate(title, 60), 15, 700, 0x1D2129, 1, this);
        heading->setObjectName(QStringLiteral("seoOgTitle"));
        texts->addWidget(heading);
        auto* text = seoFixedLabel(seo::truncate(description, 100), 13, 400, 0x606770, 2, this);
        text->setObjectName(QStringLiteral("seoOgDescription"));
        texts->addWidget(text);
        column->addLayout(texts);
    }

    // The card keeps ownership; the dialog stores this pointer for shareImage().
    NetworkImage* image() const { return m_image; }

protected:
    // Keeps the picture at a ratio of 1.91 to 1 as the card changes width: 575 wide leaves 573
    // inside the margins, and 573 / 1.91 gives a height of 300. The height depends on the width
    // alone, so the layout pass it triggers settles unless the width changes again.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_image->setFixedHeight(qRound((width() - 2) / 1.91));
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xDA, 0xDD, 0xE1));
        painter.setBrush(QColor(0xF0, 0xF2, 0xF5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    NetworkImage* m_image;
};

// Text made only of whitespace counts as missing. Otherwise the trimmed text is returned, not the
// original.
QString seoOrPlaceholder(const QString& text, const QString& placeholder) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? placeholder : trimmed;
}

}  // namespace

// Members are initialised in the order the class declares them, so m_inputs is filled before
// analyze() reads it. Keep m_inputs declared first. After the move `inputs` is spent, and the body
// must use m_inputs.
SeoAnalysisDialog::SeoAnalysisDialog(seo::SeoInputs inputs, QWidget* parent)
    : AdminDialog(QStringLiteral("SEO Analizi"), kWidth, true, parent)
    , m_inputs(std::move(inputs))
    , m_analysis(seo::analyze(m_inputs)) {
    setObjectName(QStringLiteral("seoAnalysisDialog"));
    setTitleIcon(kSeoGlobeGlyph, [] { return AppTokens::accentReadable(); });
    setMaximumPanelSize(QSize(kWidth, kMaxHeight));
    content()->addWidget(new AppDivider);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 4, 8, 4);
    column->setSpacing(6);
    // Rows appear in the order of these calls. `name` becomes the row's object name, by which it
    // can be looked up.
    const auto addMetric = [&](const seo::SeoMetric& metric, const char* name) {
        auto* row = new SeoMetricRow(metric, body);
        row->setObjectName(QString::fromLatin1(name));
        column->addWidget(row);
    };
    addMetric(m_analysis.titleLength, "seoTitleLength");
    addMetric(m_analysis.descriptionLength, "seoDescriptionLength");
    addMetric(m_analysis.externalLinks, "seoExternalLinks");
    addMetric(m_analysis.structure, "seoStructure");
    // Without headings the outline is left out altogether, so no empty strip appears between the
    // structure and iframe rows.
    if (!m_analysis.headings.isEmpty()) {
        auto* outline = new QWidget(body);
        outline->setObjectName(QStringLiteral("seoHeadingOutline"));
        auto* chips = new QHBoxLayout(outline);
        // The left indent of 30 is the metric row's sign size of 20 plus its spacing of 10, which
        // lines the chips up with the text of the rows above.
        chips->setContentsMargins(30, 0, 0, 4);
        chips->setSpacing(6);
        for (const seo::HeadingNode& heading : m_analysis.headings) {
            // arg() fills in the level before the heading text is appended, so a "%1" inside a
            // heading stays as written. A level 2 heading "Fiyatlar" becomes "H2 · Fiyatlar".
            const QString text = QStringLiteral("H%1 · ").arg(heading.level) + seo::truncate(heading.text, 28);
            chips->addWidget(new PillLabel(text,
                                           PillLabel::Look::tinted(QColor::fromRgba(AppColors::kAccentCyan), appFont(11, 500), 0.10,
                                                                   0.35, 6, QMargins(6, 2, 6, 2)),
                                           outline));
        }
        chips->addStretch();
        column->addWidget(outline);
    }
    addMetric(m_analysis.iframes, "seoIframes");

    // The placeholders serve the previews only. The analysis has already run on the inputs as
    // given, so a missing title is still judged as missing.
    const QString title = seoOrPlaceholder(m_inputs.title, QStringLiteral("(Başlık yok)"));
    const QString description = seoOrPlaceholder(m_inputs.description, QStringLiteral("(Açıklama yok)"));
    column->addSpacing(8);
    column->addWidget(new ElidedLabel(QStringLiteral("Google SERP Önizlemesi"), AppTextStyles::sectionHeading(), 1, body));
    column->addWidget(new SeoSerpPreview(m_analysis.displayUrl, title, description, body));
    column->addSpacing(8);
    column->addWidget(new ElidedLabel(QStringLiteral("OpenGraph Önizlemesi (WhatsApp / Facebook)"),
                                      AppTextStyles::sectionHeading(), 1, body));
    auto* og = new SeoOgPreview(m_analysis.host, m_inputs.imageUrl, title, description, body);
    m_image = og->image();
    column->addWidget(og);
    // Takes up the spare height, so the rows stay together at the top when the scroll area is
    // taller than they are.
    column->addStretch();
    QScrollArea* scroll = makeTransparentScroll(body);
    // Tall enough for the whole check on a usual window; the panel still fits smaller ones.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), kMaxHeight - 160));
    content()->addWidget(scroll, 1);
}

// `inputs` is taken by value because a coroutine may outlive the caller's arguments; a reference
// could dangle after a suspension. The task ends when DialogHost::open() does.
QCoro::Task<> SeoAnalysisDialog::show(QWidget* context, seo::SeoInputs inputs) {
    auto* dialog = new SeoAnalysisDialog(std::move(inputs));
    co_await DialogHost::open(context, dialog);
}
