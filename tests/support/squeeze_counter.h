// Counts the times watched widgets were laid out shorter than their height
// for their width (or their minimum, where the height does not follow the
// width), as a list squeezed into its old height is before it grows.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

class SqueezeCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

    // Its height for its width, else the least its layout allows.
    static int leastHeight(const QWidget* widget) {
        return widget->hasHeightForWidth()
                   ? widget->heightForWidth(widget->width())
                   : std::max(widget->minimumHeight(), widget->minimumSizeHint().height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->height() < leastHeight(widget)) {
                ++m_count;
            }
        }
        return false;
    }

private:
    int m_count = 0;
};
