#pragma once

#include "config/box_decoration.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
struct AppTextStyle;
class QVBoxLayout;

// Building blocks of the gallery pages.
namespace GalleryParts {

// A page: a column on the page background with a heading.
QWidget* page(const QString& title, QVBoxLayout** column);
// A titled section added to `column`; returns the section's own column.
QVBoxLayout* section(QVBoxLayout* column, const QString& title);
// A small caption label.
QWidget* caption(const QString& text);
// A label in a text style.
QLabel* styledLabel(const QString& text, const AppTextStyle& style);
// `content` above a caption, with `room` around it for glows and shadows.
QWidget* captioned(QWidget* content, const QString& text, int room = 0);
// Runs `apply` now and whenever the theme switches (for what a page takes
// from the tokens itself, a style sheet say), for as long as `widget` lives.
void followTheme(QWidget* widget, std::function<void()> apply);

}  // namespace GalleryParts

// A colour chip with its name and value.
class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    // The colour is asked for whenever the swatch is drawn (a token's value
    // in the theme shown).
    ColorSwatch(const QString& name, std::function<QColor()> color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(150, 86); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    std::function<QColor()> m_color;
};

// A box decoration painted with room around it for its shadows.
class DecorationSample : public QWidget {
    Q_OBJECT

public:
    // The decoration is asked for whenever the sample is drawn.
    DecorationSample(std::function<BoxDecoration()> decoration, const QString& label, QSize box,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<BoxDecoration()> m_decoration;
    QString m_label;
    QSize m_box;
};
