#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

// The program's one top-level window, titled "Velkora". It is created hidden
// and shown only once the application has drawn its first content; closing it
// ends the program. The application fills root().
class HostWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QPoint kOrigin{10, 10};
    // In logical pixels: Qt scales both by the screen's device pixel ratio.
    static constexpr QSize kSize{1280, 720};

    explicit HostWindow(QWidget* parent = nullptr);

    QWidget* root() const { return m_root; }

    // Shows the window normally the first time; later calls do nothing.
    void showOnFirstFrame();
    bool hasShownFirstFrame() const { return m_firstFrameShown; }

    // A later start handed its launch over: show the window again (restored
    // when minimised, kept maximised) and put it in front. Before the first
    // frame the window stays hidden.
    void bringToFront();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget* m_root = nullptr;
    bool m_firstFrameShown = false;
};
