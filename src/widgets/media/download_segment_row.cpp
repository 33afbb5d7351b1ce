/*
 * Lays out a number, a bar and byte figures in one line and refills all three from a segment. The
 * outer two have fixed widths and the bar takes the rest, so bars in rows of equal width start and
 * end alike.
 */
#include "widgets/media/download_segment_row.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "util/download_format.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <algorithm>

DownloadSegmentRow::DownloadSegmentRow(QWidget* parent)
    : QWidget(parent),
      m_label(new ElidedLabel(QString(), AppTextStyles::caption(), 1)),
      m_bar(new LinearProgressBar(kBarHeight)),
      m_bytes(new ElidedLabel(QString(), AppTextStyles::caption(), 1)) {
    m_label->setObjectName(QStringLiteral("segmentLabel"));
    m_bar->setObjectName(QStringLiteral("segmentBar"));
    m_bytes->setObjectName(QStringLiteral("segmentBytes"));
    m_label->setFixedWidth(kLabelWidth);
    // Wide enough for the longest figures, so that the bars of all parts
    // line up and no figure is cut.
    const QString widest = QStringLiteral("1.024,0 MB / 1.024,0 MB");
    // kTextWidth is the floor; with a text measured at 120 the column becomes 122.
    m_bytes->setFixedWidth(std::max(
        kTextWidth, QFontMetrics(AppTextStyles::caption().font).horizontalAdvance(widest) + 2));
    m_bytes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_label);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    row->addWidget(m_bytes);
}

void DownloadSegmentRow::setSegment(const DownloadSegment& segment, const QColor& jobColor) {
    const int64_t size = segment.size();
    // Indexes count from 0, so index 0 reads "#1".
    m_label->setText(QLatin1Char('#') + QString::number(segment.index + 1));
    // A size of 0 or less would make the division meaningless, so the bar stays empty; 512 of 2048
    // bytes give 0.25.
    m_bar->setValue(size > 0 ? double(segment.downloaded) / double(size) : 0.0);
    m_bar->setColor(segment.downloaded >= size ? QColor::fromRgba(AppColors::kSuccess) : jobColor);
    m_bytes->setText(formatBytes(double(segment.downloaded)) + QStringLiteral(" / ") +
                     formatBytes(double(size)));
}
