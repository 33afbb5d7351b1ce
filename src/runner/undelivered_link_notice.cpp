/*
 * Builds a modal notice that explains why a link was not delivered and offers it for copying.
 * present() is the blocking way in; the constructor alone only assembles the widgets, so the
 * dialog can also be examined without being run.
 */
#include "runner/undelivered_link_notice.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UndeliveredLinkNotice::UndeliveredLinkNotice(const QString& reason, const QString& link,
                                             QWidget* parent)
    : QDialog(parent)
    , m_message(QStringLiteral("Bağlantı açık olan Velkora'ya iletilemedi.\n\n") + reason +
                QStringLiteral("\n\nBağlantı kaybolmasın diye aşağıda duruyor: kopyalayıp "
                               "Velkora açıkken yeniden açabilirsiniz."))
    , m_link(new QLineEdit(link))
    , m_copy(new QPushButton(QStringLiteral("Bağlantıyı Kopyala"))) {
    setWindowTitle(QStringLiteral("Velkora"));
    auto* text = new QLabel(m_message);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_link->setObjectName(QStringLiteral("undeliveredLink"));
    // Read-only still lets the user select the text.
    m_link->setReadOnly(true);
    m_link->setMinimumWidth(420);
    m_copy->setObjectName(QStringLiteral("undeliveredLinkCopy"));
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_link->text()); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role keeps the dialog open after a copy; only Close, which has the reject role,
    // leads to the rejected() signal connected below.
    buttons->addButton(m_copy, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Kapat"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Installed on the dialog, the layout makes the parentless widgets added to it the dialog's
    // children, so they are deleted with it.
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(m_link);
    column->addWidget(buttons);
}

QString UndeliveredLinkNotice::message() const {
    return m_message;
}

void UndeliveredLinkNotice::present(const QString& reason, const QString& link) {
    const QString platform = QGuiApplication::platformName();
    // Nobody could close the dialog on these platforms, and exec() would block for good.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return;
    }
    UndeliveredLinkNotice notice(reason, link);
    // The program's own window never came up: nothing else runs meanwhile.
    notice.exec();
}
