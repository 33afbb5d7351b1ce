#include "widgets/transparent_scroll.h"

#include <QEvent>
#include <QScrollArea>

namespace {

class FittingScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        QSize hint = QScrollArea::sizeHint();
        if (const QWidget* content = widget()) {
            // Wrapped texts need the height they take at the width they have.
            const int width = viewport()->width() > 0 ? viewport()->width()
                                                      : content->sizeHint().width();
            const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                            : content->sizeHint().height();
            hint.setHeight(height + 2 * frameWidth());
        }
        return hint;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

void makeTransparent(QScrollArea* scroll, QWidget* content) {
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    makeSeeThrough(scroll);
    content->setAutoFillBackground(false);
    content->setAttribute(Qt::WA_TranslucentBackground);
    scroll->setWidget(content);
}

}  // namespace

void makeSeeThrough(QScrollArea* scroll) {
    // The application's sheet holds the rule: a sheet of the area's own would
    // restyle each widget put under it, the whole subtree of each.
    scroll->setProperty("seeThrough", true);
}

QScrollArea* makeTransparentScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    makeTransparent(scroll, content);
    return scroll;
}

QScrollArea* makeFittingScroll(QWidget* content) {
    auto* scroll = new FittingScrollArea;
    makeTransparent(scroll, content);  // setting the content filters its events
    return scroll;
}
