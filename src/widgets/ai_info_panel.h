#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AiEditPostToggle;
class AiStatusChip;
class CountedTextArea;
class ElidedLabel;
class GlyphButton;
class QVBoxLayout;
class TextController;

struct AiInfoPanelOptions {
    std::optional<QString> aiDescription;
    std::optional<QString> aiComment;
    // None counts as not processed.
    std::optional<bool> aiProcessed;
    // The context is edited here, in the owner's controller.
    bool editable = false;
    TextController* descriptionController = nullptr;
    bool showEditPostToggle = false;
    std::optional<bool> editPost;
    std::function<void(bool)> onEditPostChanged;
    std::function<void()> onRequeue;
};

// The box of a record's AI analysis: whether it has run, the context given
// to the AI (edited here in forms), the AI's comment, a button to queue the
// record again and, for posts, the switch that lets the AI rewrite them. It
// only shows what it is given; edits go to the owner's controller and
// callbacks. Server texts are shown as plain text.
class AiInfoPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDescriptionMaxLength = 512;
    static constexpr qreal kRadius = 8;

    explicit AiInfoPanel(AiInfoPanelOptions options, QWidget* parent = nullptr);

    bool isProcessed() const { return m_options.aiProcessed.value_or(false); }
    QString title() const;

    ElidedLabel* titleLabel() const { return m_title; }
    AiStatusChip* statusChip() const { return m_chip; }
    GlyphButton* requeueButton() const { return m_requeue; }
    CountedTextArea* descriptionEditor() const { return m_editor; }
    ElidedLabel* descriptionLabel() const { return m_description; }
    ElidedLabel* commentLabel() const { return m_comment; }
    AiEditPostToggle* editPostToggle() const { return m_toggle; }

    // Present: given and not blank.
    static bool isPresent(const std::optional<QString>& text);

    // This panel again with `values`' texts, state and callbacks but its own
    // editing (the owner's context text stays as typed): the new panel takes
    // this one's place in its layout and this one goes. Null, nothing
    // changed, when this panel sits in no layout.
    AiInfoPanel* redrawn(AiInfoPanelOptions values);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    void buildBody(QVBoxLayout* body);
    void addDescription(QVBoxLayout* body);
    void addComment(QVBoxLayout* body);

    AiInfoPanelOptions m_options;
    QWidget* m_header = nullptr;
    ElidedLabel* m_title = nullptr;
    AiStatusChip* m_chip = nullptr;
    GlyphButton* m_requeue = nullptr;
    CountedTextArea* m_editor = nullptr;
    ElidedLabel* m_description = nullptr;
    ElidedLabel* m_comment = nullptr;
    AiEditPostToggle* m_toggle = nullptr;
};
