#pragma once

#include <QColor>
#include <QString>

#include <optional>

// One page of a screen's tutorial: a picture, a heading and an explanation,
// in the page's accent (the readable accent when it has none).
struct TutorialStep {
    char32_t icon = 0;
    QString title;
    QString body;
    std::optional<QColor> color;

    QColor accent() const;
};
