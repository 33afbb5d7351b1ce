#pragma once

#include <QWidget>

#include <functional>

class AppSwitch;
class ElidedLabel;
class QLabel;

// The switch that lets the AI rewrite a post: a small icon box (a magic
// wand when on, a magnifier when off), the label and the switch, and under
// them what the AI will do. Without a callback the switch is disabled.
class AiEditPostToggle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconBox = 28;

    AiEditPostToggle(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    AppSwitch* toggle() const { return m_switch; }
    ElidedLabel* explanation() const { return m_explanation; }

    static QString explanationFor(bool on);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRectF iconBox() const;

    bool m_value;
    std::function<void(bool)> m_onChanged;
    QWidget* m_iconSlot;
    ElidedLabel* m_label;
    AppSwitch* m_switch;
    ElidedLabel* m_explanation;
};
