#pragma once

#include <QString>
#include <QWidget>

class AppScreenScaffold;
class AuthService;
class RevealGroup;
class ScreenFactories;
class StagedBuild;

// The dashboard ("Ana Panel"): the start screen of a signed-in session. A
// frame titled with the user's name, with help, the theme switch and
// sign-out in its bar, that stacks the dashboard panels of other parts of
// the program in a fixed order. It fetches nothing itself: each panel loads
// its own data when first shown and takes no space while it has nothing to
// show. The frame comes at once and the panels one per turn of the event
// loop; a frame whose business or corporation changed builds no more.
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
    // The panels the frame holds, in order (those registered and built so far).
    QList<QWidget*> panels() const { return m_panels; }
    // Every panel is in place (or the build was given up for another scope).
    bool isBuilt() const;

Q_SIGNALS:
    void built();

private:
    QWidget* buildBody();
    void addPanel(const ScreenFactories& factories, const QString& key);
    void showTitle();

    AuthService& m_session;
    AppScreenScaffold* m_scaffold;
    RevealGroup* m_group = nullptr;
    StagedBuild* m_build;
    QList<QWidget*> m_panels;
};
