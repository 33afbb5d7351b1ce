#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/media/media_integrity_report.h"
#include "models/media/media_search_hit.h"
#include "util/json.h"

class AppCard;
class CountedField;
class LinearProgressBar;
class MediaController;
class QLabel;
class QVBoxLayout;
class SessionContext;
class TextController;

// "Dosya Ara": the selected business's files found by name, tags or the
// text recognised in them, and for administrators the storage check.
// Made anew at each opening; keeps nothing.
class MediaSearchScreen : public QWidget {
    Q_OBJECT

public:
    explicit MediaSearchScreen(QWidget* parent = nullptr);

    TextController* query() const { return m_query; }
    const std::vector<MediaSearchHit>& results() const { return m_results; }
    std::optional<MediaIntegrityReport> integrity() const { return m_integrity; }
    bool isSearching() const { return m_searching; }
    QList<AppCard*> hitCards() const;
    QLabel* noResults() const { return m_noResults; }
    QWidget* integritySection() const { return m_integritySection; }

    // The hit's tags as one line: a list's items joined by ", ", a text as
    // it is, nothing for none, anything else as compact JSON.
    static QString tagsText(const Json& tags);
    // The card's second line(s): "Etiket: ..." and the snippet, where not empty.
    static QString hitSubtitle(const MediaSearchHit& hit);

    QCoro::Task<> search();
    QCoro::Task<> loadIntegrity();
    QCoro::Task<> openHit(QString fileId);

private:
    void rebuild();

    SessionContext& m_session;
    MediaController& m_controller;
    TextController* m_query;
    CountedField* m_field = nullptr;
    LinearProgressBar* m_progress = nullptr;
    QLabel* m_noResults = nullptr;
    QVBoxLayout* m_hits = nullptr;
    QWidget* m_integritySection = nullptr;
    QVBoxLayout* m_integrityColumn = nullptr;
    std::vector<MediaSearchHit> m_results;
    std::optional<MediaIntegrityReport> m_integrity;
    bool m_searched = false;
    bool m_searching = false;
    // The latest search's number: an older search's answer is dropped.
    uint64_t m_searchGeneration = 0;
};
