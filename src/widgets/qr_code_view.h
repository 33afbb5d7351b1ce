#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A QR code of a text, black modules on white with a quiet zone of four
// modules, drawn whatever the theme so that any camera reads it.
class QrCodeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 240;

    explicit QrCodeView(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }

    // The code with `moduleSide` pixels per module; null when the text does
    // not fit in a QR code.
    static QImage render(const QString& text, int moduleSide);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QImage m_code;  // one pixel per module
};
