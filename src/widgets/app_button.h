#pragma once

#include "widgets/button_action.h"

#include <QPushButton>

#include <optional>

class AnimationController;
class BusyGuard;
class ImplicitTween;

// The labelled buttons of the design system: one look per variant (the
// theme's outlined button for the secondary one, the raised action styles
// for the others), an optional 14-pixel icon before the label, the click
// sound and the busy guard. Raised buttons cast a shadow in their own colour
// that deepens under the mouse and goes while pressed or disabled.
class AppButton : public QPushButton {
    Q_OBJECT

public:
    enum class Variant { Primary, Secondary, Danger, Warning, Success, Collect };

    static constexpr int kIconSize = 14;

    AppButton(Variant variant, const QString& label, std::optional<char32_t> icon = std::nullopt,
              ButtonAction onPressed = {}, QWidget* parent = nullptr);

    Variant variant() const { return m_variant; }
    std::optional<char32_t> glyph() const { return m_glyph; }
    BusyGuard* guard() const { return m_guard; }
    bool isBusy() const;
    void setOnPressed(ButtonAction onPressed);
    // The icon's size (14 unless set).
    void setGlyphSize(int size);
    // A small progress circle in place of the icon while the owner's work runs.
    void setWorking(bool working);
    bool isWorking() const { return m_spin != nullptr; }

    // The elevation the button's state asks for (0 for the outlined one).
    int elevation() const;
    bool isRaised() const { return m_variant != Variant::Secondary; }

    static QColor foreground(Variant variant);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();
    void refreshElevation();
    void applyShadows();

    Variant m_variant;
    std::optional<char32_t> m_glyph;
    int m_glyphSize = kIconSize;
    BusyGuard* m_guard;
    ImplicitTween* m_mix = nullptr;
    AnimationController* m_spin = nullptr;  // while working
    bool m_hovered = false;
    int m_fromElevation = 0;
    int m_toElevation = 0;
    // What the icon shows now, so that it is drawn again only when it changes.
    struct ShownGlyph {
        char32_t glyph;
        int size;
        QRgb normal;
        QRgb disabled;
        bool operator==(const ShownGlyph&) const = default;
    };
    std::optional<ShownGlyph> m_shownGlyph;
};
