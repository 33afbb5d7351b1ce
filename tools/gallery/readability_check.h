#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

// What a reader of a shown page cannot read: a text cut short (elided, wider
// or taller than its rect, or cut by the widget it sits in), a text whose
// colour stands out too little from what is painted behind it, or a
// drop-down list that opens too short.
struct ReadabilityFinding {
    QString widget;   // class, object name and text
    QString problem;  // what is wrong, with the measures
};

namespace ReadabilityCheck {

// Texts of `page` that are not shown whole. Parts scrolled out of a scroll
// area's view are not cut: the view scrolls to them.
QList<ReadabilityFinding> cutTexts(QWidget* page);

// Texts of `page` whose colour (the widget's own text colour, from its palette,
// style sheet or text style) reaches less than 4.5:1 against the colour most
// painted behind it in `picture`, the page as grabbed (3:1 for large text:
// 24 px, or 18 px bold). Disabled controls are left out.
QList<ReadabilityFinding> lowContrastTexts(QWidget* page, const QImage& picture);

// Drop-downs of `page` whose list, opened, shows fewer entries whole than
// it holds, up to 8 (a short list shows them all). Each is opened and closed again.
QList<ReadabilityFinding> shortPopups(QWidget* page);

// A page that shows how a text is cut on purpose marks the widget: it is
// not a finding.
void markElidedOnPurpose(QWidget* widget);

// Both of a page's findings as lines to print, prefixed with `where`.
QStringList describe(const QList<ReadabilityFinding>& findings, const QString& where);

}  // namespace ReadabilityCheck
