#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// The 40 by 40 tile of a download row: a glyph for the kind of file its name
// ends in, 18 large on a faint fill of the kind's colour. A name of no known
// kind shows the generic file glyph in the colour given for it (the job's
// status colour).
class DownloadFileIcon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 40;
    static constexpr int kGlyphSize = 18;

    struct Kind {
        char32_t glyph;
        // None for the generic file.
        std::optional<QRgb> color;
    };

    explicit DownloadFileIcon(QWidget* parent = nullptr);

    void setFile(const QString& fileName, const QColor& otherColor);

    char32_t glyph() const { return m_glyph; }
    QColor color() const { return m_color; }

    // The kind of a file name, by its lower-cased extension.
    static Kind kindOf(const QString& fileName);
    // The last path component from its last dot on, dot included; "" when
    // it has no dot or its only dot leads it.
    static QString extension(const QString& fileName);

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char32_t m_glyph;
    QColor m_color;
};
