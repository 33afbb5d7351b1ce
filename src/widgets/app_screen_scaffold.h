#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class GlyphButton;
class QHBoxLayout;
class QVBoxLayout;

// The frame of every record screen: a transparent 70-high top bar with the
// leading button, the title (scrambling once when first shown) and the
// actions at the right, an optional tab bar under it, the body over the
// animated page background, and an optional floating button at the bottom
// right. The leading button goes back ("Geri") when the screen was pushed;
// otherwise, in a window narrower than 800, it opens the main layout's
// drawer ("Menü"); at 800 and wider there is none (the side menu shows).
class AppScreenScaffold : public QWidget {
    Q_OBJECT

public:
    enum class Leading { None, Back, Menu };

    static constexpr int kBarHeight = 70;
    static constexpr int kNarrowWindow = 800;

    AppScreenScaffold(const QString& title, QWidget* body, QWidget* parent = nullptr);

    // Replaces the scrambling title (taking ownership).
    void setTitleWidget(QWidget* title);
    QWidget* titleWidget() const { return m_title; }
    void addBarAction(QWidget* action);
    void setBottom(QWidget* bottom);
    void setFloatingActionButton(QWidget* button);
    void setShowBack(bool showBack);
    bool showsBack() const { return m_showBack; }
    // What the page closes with when the back button takes it off its
    // navigator (none unless set): a pushed page that answers its opener.
    void setBackResult(std::function<QVariant()> result) { m_backResult = std::move(result); }

    QWidget* body() const { return m_body; }
    Leading leading() const { return m_leading; }
    GlyphButton* leadingButton() const { return m_leadingButton; }

    static Leading leadingFor(bool showBack, int windowWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshLeading();
    void goBack();
    void openDrawer();
    void placeFab();

    QString m_titleText;
    QWidget* m_body;
    QWidget* m_title = nullptr;
    QHBoxLayout* m_bar = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_bottom;
    QPointer<QWidget> m_fab;
    GlyphButton* m_leadingButton = nullptr;
    Leading m_leading = Leading::None;
    bool m_showBack = false;
    std::function<QVariant()> m_backResult;
    int m_windowWidth = 0;
};
