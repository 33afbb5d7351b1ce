// Counts the times watched widgets were laid out shorter than their height
// for their width, as a list squeezed into its old height is before it grows.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

class SqueezeCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->height() < widget->heightForWidth(widget->width())) {
                ++m_count;
            }
        }
        return false;
    }

private:
    int m_count = 0;
};
