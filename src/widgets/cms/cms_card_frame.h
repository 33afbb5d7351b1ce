#pragma once

#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

// What the content cards share: a header with the picture at the left and,
// at its right, the title with the edit and delete icons, and a card that
// edits its record on a tap.
struct CmsCardHeading {
    std::optional<QString> picture;
    QString pictureName;
    QString title;
    QString titleName;
    // The icons are named `<actionPrefix>Edit` and `<actionPrefix>Delete`.
    QString actionPrefix;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
};

// The header of `heading`; `below` adds what goes under the title.
QWidget* cmsCardHeader(const CmsCardHeading& heading,
                       const std::function<void(QVBoxLayout*)>& below);

// Runs `onTap` on a left click on `watched` itself (not on one of its buttons).
void onCmsLeftClick(QWidget* watched, std::function<void()> onTap);

// A card with an edit action takes a hand cursor and edits on a tap.
void editCmsCardOnTap(QWidget* card, std::function<void()> onEdit);

// `action` of `record`, none when there is no action.
template <typename Record>
std::function<void()> cmsCardAction(const std::function<void(const Record&)>& action,
                                    const Record& record) {
    if (!action) {
        return nullptr;
    }
    return [action, record] { action(record); };
}
