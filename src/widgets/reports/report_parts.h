// Small pieces the report library's screen, detail and tabs share.
#pragma once

#include <QCoroTask>
#include <QFont>
#include <QString>

class QWidget;

// A glyph of the icon font by its name (0 when the font lacks it).
char32_t reportGlyph(QStringView name);
// The monospaced font of templates and filters, at a point size.
QFont reportMonoFont(int pointSize);
// The animated application icon, centred, for a list being loaded.
QWidget* reportLoader();
// Centred muted text that fades in.
QWidget* reportEmptyHint(const QString& text);
// Asks a removal with a red warning icon, "İptal" and a red "Sil"; only "Sil"
// answers yes.
QCoro::Task<bool> reportConfirmDelete(QWidget* context, QString title, QString message);
