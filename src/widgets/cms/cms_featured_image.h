#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;
class TextController;

// The picture of a content record's form: the picker box and, below it, a
// button that empties `image`.
struct CmsFeaturedImageBox {
    // Names the box `<namePrefix>ImageBox` and the button `<namePrefix>RemoveImage`.
    QString namePrefix;
    std::optional<QString> shown;
    // None: the box does not pick.
    std::function<void()> onPick;
    QString removeText;
    bool showRemove = false;
    bool removeEnabled = true;
};

// Fills `holder` (emptied first) with `box`; the button empties `image` after
// the press, while `page` lives.
void fillCmsFeaturedImage(QVBoxLayout* holder, QWidget* page, TextController* image,
                          const CmsFeaturedImageBox& box);

// Lets the user choose a picture of the site's media library for `image`;
// without a site, tells `noSite` instead.
QCoro::Task<> chooseCmsLibraryImage(QWidget* page, QString siteId, QString noSite,
                                    TextController* image);
