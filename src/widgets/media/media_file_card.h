#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "models/media/media_file.h"

class AppIconAction;
class DownloadFileIcon;
class ElidedLabel;
class GlyphView;
class QLabel;
class QMenu;

struct MediaFileCardActions {
    std::function<void()> onDownload;
    std::function<void()> onChangeVisibility;
    std::function<void()> onDelete;
};

// One row of the file library: the type tile, the name, size, date and
// visibility, and a menu of the row's actions. Tapping the row does nothing.
class MediaFileCard : public QWidget {
    Q_OBJECT

public:
    MediaFileCard(MediaFile file, MediaFileCardActions actions, QWidget* parent = nullptr);

    const MediaFile& file() const { return m_file; }
    DownloadFileIcon* typeIcon() const { return m_icon; }
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* detailLabel() const { return m_detail; }
    // The visibility chip; none when the file has no visibility.
    QWidget* visibilityChip() const { return m_chip; }
    AppIconAction* menuButton() const { return m_menuButton; }

    // Opens the row menu ("download", "visibility", "delete").
    QMenu* openMenu();
    void choose(const QString& entry);

    // The glyph and tint of a type group; other groups take the muted grey.
    static char32_t typeGlyph(const QString& group);
    static QColor typeColor(const QString& group);
    // The glyph and colour of a visibility; other values the grey lock.
    static char32_t visibilityGlyph(const QString& visibility);
    static QColor visibilityColor(const QString& visibility);
    // "1,5 MB · 03.02.2025"
    static QString detailText(const MediaFile& file);

protected:
    void changeEvent(QEvent* event) override;

private:
    // What comes from the theme's tokens, read again on a theme change.
    void applyColors();

    MediaFile m_file;
    MediaFileCardActions m_actions;
    DownloadFileIcon* m_icon;
    ElidedLabel* m_name;
    ElidedLabel* m_detail;
    QWidget* m_chip = nullptr;
    GlyphView* m_chipGlyph = nullptr;
    QLabel* m_chipLabel = nullptr;
    AppIconAction* m_menuButton;
    QPointer<QMenu> m_menu;
};
