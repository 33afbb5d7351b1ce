#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/loading_layer.h"
#include "util/observable.h"

// The frame's home page, following the session: the signed-in home while
// the user is signed in, otherwise the sign-in screen, under the loading
// layer while a code exchange runs. The sign-in screen stays the same
// widget while only the exchange starts or ends.
class SessionHome : public QWidget {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    SessionHome(const Rx<bool>& isLoggedIn, const Rx<bool>& isLoading, Factory signInScreen,
                Factory signedInHome, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isShowingSignedIn() const { return m_signedIn; }
    // The loading layer when it is shown.
    LoadingLayer* loadingLayer() const { return m_layer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();

    const Rx<bool>& m_isLoggedIn;
    const Rx<bool>& m_isLoading;
    Factory m_signInScreen;
    Factory m_signedInHome;
    QPointer<QWidget> m_content;
    QPointer<LoadingLayer> m_layer;
    bool m_signedIn = false;
};
