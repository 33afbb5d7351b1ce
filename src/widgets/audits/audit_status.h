#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppChoiceChip;
class AppTagBadge;

// The label and colour of a recorded result.
struct AuditStatusInfo {
    QString label;
    QColor color;
};

// "Başarılı", "Eksik", "Başarısız", an unknown value as itself, "Belirsiz"
// for none; unknown and none in the theme's grey.
AuditStatusInfo auditStatusInfo(const std::optional<QString>& status, bool dark);

// A badge of a result, its colour following the theme.
AppTagBadge* makeAuditStatusBadge(const std::optional<QString>& status);

// The three results as chips; choosing one tells its value, and the chosen
// one cannot be cleared.
class AuditStatusSelector : public QWidget {
    Q_OBJECT

public:
    AuditStatusSelector(std::optional<QString> selected,
                        std::function<void(const QString&)> onChanged,
                        QWidget* parent = nullptr);

    std::optional<QString> selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& status);
    AppChoiceChip* chip(const QString& status) const;

private:
    void choose(const QString& status);

    std::optional<QString> m_selected;
    std::function<void(const QString&)> m_onChanged;
    QList<AppChoiceChip*> m_chips;
};
