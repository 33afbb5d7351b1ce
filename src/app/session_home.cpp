/*
 * Shows one page at a time inside a widget, chosen from three observable flags. A change of any
 * flag, and the constructor once, runs the same refresh, which derives the wanted page from the
 * current flag values, swaps pages only when needed, adds or drops the loading layer and then lays
 * both out. The flags are kept by reference, so they must outlive this widget.
 */
#include "app/session_home.h"

#include "app/loading_layer.h"

SessionHome::SessionHome(const Rx<bool>& isLoggedIn, const Rx<bool>& isLoading,
                         const Rx<bool>& isCheckingSession, Factory signInScreen,
                         Factory signedInHome, QWidget* parent)
    : QWidget(parent)
    , m_isLoggedIn(isLoggedIn)
    , m_isLoading(isLoading)
    , m_isCheckingSession(isCheckingSession)
    , m_signInScreen(std::move(signInScreen))
    , m_signedInHome(std::move(signedInHome)) {
    setObjectName(QStringLiteral("sessionHome"));
    isLoggedIn.subscribe(this, [this] { refresh(); });
    isLoading.subscribe(this, [this] { refresh(); });
    isCheckingSession.subscribe(this, [this] { refresh(); });
    refresh();
}

void SessionHome::refresh() {
    // Signed in wins over a running check, and the check wins over the sign-in screen.
    const bool signedIn = m_isLoggedIn();
    const Face face = signedIn               ? Face::SignedIn
                      : m_isCheckingSession() ? Face::Checking
                                              : Face::SignIn;
    // A page destroyed elsewhere leaves the QPointer null, so it is made again even for an
    // unchanged face.
    if (!m_content || face != m_face) {
        if (m_content) {
            // Later: the change may come from inside the page's own work.
            m_content->hide();
            m_content->deleteLater();
        }
        m_face = face;
        m_content = makeContent(face);
        m_content->setParent(this);
        // Qt hides a widget when its parent changes, so this must follow setParent.
        m_content->show();
    }
    const bool loading = face == Face::Checking || (face == Face::SignIn && m_isLoading());
    if (loading && !m_layer) {
        m_layer = new LoadingLayer(this);
        m_layer->show();
        m_layer->setFocus(Qt::OtherFocusReason);
    } else if (!loading && m_layer) {
        m_layer->hide();
        m_layer->deleteLater();
        // Cleared by hand because deleteLater destroys the layer only later; loading that
        // restarted before then would find the old, hidden layer and show none.
        m_layer = nullptr;
    }
    place();
}

QWidget* SessionHome::makeContent(Face face) {
    switch (face) {
    case Face::SignedIn:
        return m_signedInHome();
    case Face::SignIn:
        return m_signInScreen();
    default:
        break;
    }
    auto* blank = new QWidget;
    blank->setObjectName(QStringLiteral("sessionCheckFace"));
    return blank;
}

void SessionHome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SessionHome::place() {
    if (m_content) {
        m_content->setGeometry(rect());
    }
    if (m_layer) {
        m_layer->setGeometry(rect());
        // A page made after the layer would otherwise be stacked above it.
        m_layer->raise();
    }
}
