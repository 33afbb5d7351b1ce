#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

class ElidedLabel;
class GlyphButton;

// One floating message bar, red for an error and green otherwise. The
// standard bar shows a status icon, the message (two lines at most, under
// its heading when it has one) and a close icon; the short bar shows the
// message alone, with rounder corners.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Standard, Short };

    struct Request {
        QString message;
        bool isError = false;
        Kind kind = Kind::Standard;
        // A heading above the message (a standard bar's); none when empty.
        QString title{};
    };

    static constexpr QRgb kErrorColor = 0xFFC62828;
    static constexpr QRgb kSuccessColor = 0xFF2E7D32;
    // How long a bar stays: the usual time of a message bar, and the short one.
    static constexpr int kStandardMs = 4000;
    static constexpr int kShortMs = 2500;

    explicit SnackBar(Request request, QWidget* parent = nullptr);

    const Request& request() const { return m_request; }
    QString message() const { return m_request.message; }
    QString title() const { return m_request.title; }
    bool isError() const { return m_request.isError; }
    Kind kind() const { return m_request.kind; }
    int displayMs() const { return m_request.kind == Kind::Short ? kShortMs : kStandardMs; }
    qreal cornerRadius() const;
    // Space between the bar and the window's edges.
    QMargins outerMargins() const;

    ElidedLabel* messageLabel() const { return m_label; }
    // The close icon of a standard bar; none on a short one.
    GlyphButton* closeButton() const { return m_close; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Request m_request;
    ElidedLabel* m_label = nullptr;
    GlyphButton* m_close = nullptr;
};
