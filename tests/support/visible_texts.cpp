/*
 * Collects texts in two ways: by painting and by asking widgets. visibleTexts() switches graphics
 * effects off, renders the root into a TextKeepingDevice whose engine records the text items, then
 * walks the descendants for scroll areas, item views, combo boxes and inputs. The effects are
 * switched on again and empty strings dropped at the end. The two ways overlap, so a text can be
 * in the result more than once.
 */
#include "support/visible_texts.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <climits>
#include <vector>

namespace {

// Draws nothing and keeps every text it is asked to draw. It claims every
// feature, so the painter hands texts over as texts, not as outlines.
class TextKeepingEngine : public QPaintEngine {
public:
    TextKeepingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // QPainter only becomes active when this returns true; otherwise no text would arrive.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    // Each call carries one laid-out run, so a text that wraps or mixes fonts may arrive as
    // several entries.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    // In the base class the two drawPolygon overloads fall back on each other, so both are
    // overridden.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

    QStringList texts;
};

class TextKeepingDevice : public QPaintDevice {
public:
    // Each side is raised to at least 1 on its own: 0 x 40 becomes 1 x 40.
    explicit TextKeepingDevice(QSize size) : m_size(size.expandedTo(QSize(1, 1))) {}
    ~TextKeepingDevice() override = default;

    // The base class makes this const, yet painting changes the engine, hence the mutable member.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmWidthMM:
                // At 96 dots per inch a pixel is 25.4 / 96 mm, here 254 / 960 in whole numbers:
                // 960 pixels give 254 mm, 100 pixels give 26.
                return m_size.width() * 254 / 960;
            case PdmHeightMM:
                return m_size.height() * 254 / 960;
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // The same ratio of 1 in Qt's fixed-point form; it has to agree with
                // PdmDevicePixelRatio.
                return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TextKeepingEngine m_engine;
};

QStringList paintedTexts(QWidget* widget) {
    TextKeepingDevice device(widget->size());
    // The empty region stands for the whole widget. DrawChildren without DrawWindowBackground
    // paints the child widgets too but no window background.
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

// Goes depth first, looking for children under column 0 only, where Qt's tree models keep them. A
// row with cells A and B and a child C under A gives A, C, B. Only the model is read, so collapsed
// branches count too.
void addModelTexts(const QAbstractItemModel* model, const QModelIndex& parent, QStringList& out) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            out.append(model->data(index, Qt::DisplayRole).toString());
            if (column == 0 && model->hasChildren(index)) {
                addModelTexts(model, index, out);
            }
        }
    }
}

}  // namespace

QStringList visibleTexts(QWidget* root) {
    // A widget under an effect (a page sliding in, a fade) is drawn through a
    // pixmap, and its texts would not reach the engine as texts.
    std::vector<QPointer<QGraphicsEffect>> paused;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (QGraphicsEffect* effect = widget->graphicsEffect(); effect && effect->isEnabled()) {
            effect->setEnabled(false);
            // Only effects found enabled are kept, so the others stay off afterwards. The QPointer
            // turns null if an effect is deleted in the meantime.
            paused.emplace_back(effect);
        }
    }
    QStringList texts = paintedTexts(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the root did, so the root itself need not be on
        // screen; hidden pages are left out.
        if (!widget->isVisibleTo(root)) {
            continue;
        }
        if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) {
            texts += paintedTexts(area->widget());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            // Starting at rootIndex() keeps to the branch the view shows.
            addModelTexts(view->model(), view->rootIndex(), texts);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                texts.append(box->itemText(i));
            }
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            texts.append(line->text());
        } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
            texts.append(edit->toPlainText());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
            texts.append(plain->toPlainText());
        }
    }
    for (const QPointer<QGraphicsEffect>& effect : paused) {
        if (effect) {
            effect->setEnabled(true);
        }
    }
    // A null QString equals an empty one, so this removes both.
    texts.removeAll(QString());
    return texts;
}
