// Small pieces the report library's screen, detail and tabs share.
#pragma once

#include <QCoroTask>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "models/report/report_definition.h"
#include "widgets/button_action.h"

class AppForm;
class AppFormField;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TextController;

// The monospaced font of templates and filters, at a point size.
QFont reportMonoFont(int pointSize);
// The animated application icon, centred, for a list being loaded.
QWidget* reportLoader();
// Centred muted text that fades in.
QWidget* reportEmptyHint(const QString& text);
// Asks a removal with a red warning icon, "İptal" and a red "Sil"; only "Sil"
// answers yes.
QCoro::Task<bool> reportConfirmDelete(QWidget* context, QString title, QString message);

// The text trimmed, none when blank.
std::optional<QString> reportTextOrNone(const TextController* text);

// The five texts of a definition's form.
struct ReportDefinitionTexts {
    TextController* title;
    TextController* description;
    TextController* jrxml;
    TextController* dataSource;
    TextController* locale;

    // Title, description, data-source URL, default locale and template, in
    // that order; the title's field is returned.
    AppFormField* addFields(QVBoxLayout* column) const;
    // The texts as saved: trimmed, none when blank, "tr" for a blank locale.
    void applyTo(ReportDefinition& definition) const;
};

// The end-aligned "İptal" and save buttons of a report form.
QHBoxLayout* reportFormButtons(std::function<void()> cancel, const QString& saveLabel,
                               ButtonAction save);
// A form in its card, with room above and below.
QWidget* reportFormCard(AppForm* form);

// Puts `cards` at the end of the shown `list` as one widget at the list's
// width: each card shown on its own would lay the whole list out again, and
// one laid out at a passing width would wrap its texts twice.
void addReportCardSlice(QVBoxLayout* list, const QList<QWidget*>& cards);
// The slices of a list built by addReportCardSlice(), and their cards, in order.
QList<QWidget*> reportCardSlices(const QVBoxLayout* list);
QList<QWidget*> reportSliceCards(const QVBoxLayout* list);
