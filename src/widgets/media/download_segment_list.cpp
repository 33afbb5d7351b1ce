/*
 * Matches the number of rows to the number of parts, then refills each row in index order; equal
 * indexes keep the order they came in.
 */
#include "widgets/media/download_segment_list.h"

#include "widgets/media/download_segment_row.h"

#include <QVBoxLayout>

#include <algorithm>

DownloadSegmentList::DownloadSegmentList(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
}

void DownloadSegmentList::setSegments(std::vector<DownloadSegment> segments,
                                      const QColor& jobColor) {
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto& a, const auto& b) { return a.index < b.index; });
    // Surplus rows go from the end: four rows for two parts lose the last two. Deleting a row also
    // takes it out of the layout.
    while (m_rows.size() > qsizetype(segments.size())) {
        delete m_rows.takeLast();
    }
    while (m_rows.size() < qsizetype(segments.size())) {
        auto* row = new DownloadSegmentRow;
        layout()->addWidget(row);
        m_rows.append(row);
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        m_rows[qsizetype(i)]->setSegment(segments[i], jobColor);
    }
}
