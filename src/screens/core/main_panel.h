#pragma once

#include <QString>
#include <QWidget>

class AppScreenScaffold;
class AuthService;
class ScreenFactories;

// The dashboard ("Ana Panel"): the start screen of a signed-in session. A
// frame titled with the user's name, with help, the theme switch and
// sign-out in its bar, that stacks the dashboard panels of other parts of
// the program in a fixed order. It fetches nothing itself: each panel loads
// its own data when first shown and takes no space while it has nothing to
// show.
class MainPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxBodyWidth = 1200;
    static constexpr int kBodyPadding = 24;
    static constexpr int kPanelGap = 16;

    MainPanel(AuthService& session, const ScreenFactories& factories, QWidget* parent = nullptr);

    // "First Last", "First" without a last name, "Kullanıcı" without a user.
    static QString titleFor(const std::optional<QString>& name,
                            const std::optional<QString>& lastName, bool hasUser);
    QString title() const;
    AppScreenScaffold* scaffold() const { return m_scaffold; }
    // The panels the frame holds, in order (those registered so far).
    QList<QWidget*> panels() const { return m_panels; }

private:
    QWidget* buildBody(const ScreenFactories& factories);
    void showTitle();

    AuthService& m_session;
    AppScreenScaffold* m_scaffold;
    QList<QWidget*> m_panels;
};
