#pragma once

#include "widgets/button_action.h"

#include <QColor>
#include <QWidget>

class AppButton;
class GlyphButton;
class ThemedLabel;

// One waiting write of the pending-records list: its place in the sending
// order in a small circle, the record type in bold, a summary and the time
// it was made, and at the right the action's badge, "Gönder" and the red
// remove button.
class PendingCommandTile : public QWidget {
    Q_OBJECT

public:
    struct Content {
        int position = 1;
        QString label;
        QString summary;
        QString timestamp;
        QString badge;
        QColor badgeColor;
    };

    PendingCommandTile(Content content, ButtonAction onSend, std::function<void()> onDiscard,
                       QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    AppButton* sendButton() const { return m_send; }
    GlyphButton* discardButton() const { return m_discard; }

private:
    Content m_content;
    AppButton* m_send;
    GlyphButton* m_discard;
};
