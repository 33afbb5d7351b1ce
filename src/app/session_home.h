#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/loading_layer.h"
#include "util/observable.h"

// The frame's home page, following the session: the signed-in home while
// the user is signed in, otherwise the sign-in screen, under the loading
// layer while a code exchange runs. While the stored session is still being
// opened at start it shows a blank page under the loading layer instead, so
// a user with a valid session never sees the sign-in screen flash by. The
// sign-in screen stays the same widget while only the exchange starts or ends.
class SessionHome : public QWidget {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    SessionHome(const Rx<bool>& isLoggedIn, const Rx<bool>& isLoading,
                const Rx<bool>& isCheckingSession, Factory signInScreen, Factory signedInHome,
                QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isShowingSignedIn() const { return m_face == Face::SignedIn; }
    // The blank page shown while the stored session is being opened.
    bool isShowingSessionCheck() const { return m_face == Face::Checking; }
    // The loading layer when it is shown.
    LoadingLayer* loadingLayer() const { return m_layer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Face { None, Checking, SignIn, SignedIn };

    void refresh();
    QWidget* makeContent(Face face);
    void place();

    const Rx<bool>& m_isLoggedIn;
    const Rx<bool>& m_isLoading;
    const Rx<bool>& m_isCheckingSession;
    Factory m_signInScreen;
    Factory m_signedInHome;
    QPointer<QWidget> m_content;
    QPointer<LoadingLayer> m_layer;
    Face m_face = Face::None;
};
