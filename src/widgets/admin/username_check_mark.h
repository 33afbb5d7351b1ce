#pragma once

#include <QWidget>

class GlyphView;
class OrbitLoader;

// What the username field shows at its end about the name's availability:
// nothing, a small ring while it is asked, a green check mark when the name
// is free, a red cross when it is taken.
class UsernameCheckMark : public QWidget {
    Q_OBJECT

public:
    enum class State { None, Checking, Free, Taken };

    static constexpr int kSize = 18;

    explicit UsernameCheckMark(QWidget* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);

    QSize sizeHint() const override { return {kSize, kSize}; }

private:
    State m_state = State::None;
    OrbitLoader* m_ring;
    GlyphView* m_glyph;
};
