#pragma once

#include <QPointer>
#include <QString>

#include <cstddef>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "controllers/core/page_mode.h"
#include "util/observable.h"
#include "widgets/ai_info_panel.h"

// The AI panel of a record form whose record the server analyses: it shows
// the record's context, comment and state and offers the re-analysis in
// update mode. An analysis that comes back while the form is open on its
// record is shown at once (the typed context stays) and goes out with the
// record the form sends.
template <typename T>
class FormAiAnalysis {
public:
    // `requeue` asks for a new analysis of the record with that id.
    explicit FormAiAnalysis(std::function<void(QString)> requeue) : m_requeue(std::move(requeue)) {}

    // The form was filled again: an analysis of an earlier opening is dropped.
    void reset() { m_comment.reset(); }

    // The panel's options for `shown` in `mode`, with an analysis that came.
    AiInfoPanelOptions options(PageMode mode, const T& shown) const {
        AiInfoPanelOptions ai;
        ai.aiDescription = shown.aiDescription;
        ai.aiComment = m_comment ? m_comment : shown.aiComment;
        ai.aiProcessed = m_comment ? std::optional<bool>(true) : shown.aiProcessed;
        if (mode == PageMode::Update && shown.id) {
            const QString id = *shown.id;
            ai.onRequeue = [requeue = m_requeue, id] { requeue(id); };
        }
        return ai;
    }

    // The panel the form built (none when it shows none).
    void setPanel(AiInfoPanel* panel) { m_panel = panel; }

    // `analysed` came back: it replaces its row in `listed`, and while the
    // form shows it (`shown` in `mode`) it is kept and shown in the panel.
    void arrived(RxList<T>& listed, PageMode mode, std::optional<T> shown,
                 const T& analysed) {
        const std::vector<T>& rows = listed.items();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id == analysed.id) {
                listed.replaceAt(i, analysed);
                break;
            }
        }
        if (mode == PageMode::List || !shown || shown->id != analysed.id) {
            return;
        }
        m_comment = analysed.aiComment.value_or(QString());
        if (m_panel) {
            if (AiInfoPanel* panel = m_panel->redrawn(options(mode, *shown))) {
                m_panel = panel;
            }
        }
    }

    // The analysis that came, into the record the form sends.
    void applyTo(T& record) const {
        if (m_comment) {
            record.aiComment = m_comment;
            record.aiProcessed = true;
        }
    }

private:
    std::function<void(QString)> m_requeue;
    std::optional<QString> m_comment;
    QPointer<AiInfoPanel> m_panel;
};
