/*
 * Lays out three text fields and a clear button over the page's text controllers, and reads the
 * controllers afresh whenever a UserFilter is asked for. A change of text comes back through the
 * controller's textChanged, which first updates the button and then emits changed(), so listeners
 * can call filter() at once.
 */
#include "widgets/admin/user_filter_bar.h"

#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UserFilterBar::UserFilterBar(TextController* name, TextController* username, TextController* email,
                             QWidget* parent)
    : QWidget(parent), m_name(name), m_username(username), m_email(email) {
    setObjectName(QStringLiteral("userFilterBar"));
    auto* fields = new QWidget;
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::pair<TextController*, QString> inputs[] = {
        {name, QStringLiteral("Ad / Soyad")},
        {username, QStringLiteral("Kullanıcı adı")},
        {email, QStringLiteral("E-posta")},
    };
    for (const auto& [text, label] : inputs) {
        auto* field = new AppFormField(text, label);
        field->lineEdit()->setClearButtonEnabled(true);
        row->addWidget(field, 1);
        // `this` as the context ends the connection with the bar, while the controllers may live
        // on and serve a later one.
        connect(text, &TextController::textChanged, this, [this] {
            refreshClearAll();
            Q_EMIT changed();
        });
    }
    auto* clearAll = new QPushButton(QStringLiteral("Temizle"));
    clearAll->setFlat(true);
    m_clearAll = clearAll;
    m_clearAll->setObjectName(QStringLiteral("clearFiltersButton"));
    m_clearAll->setCursor(Qt::PointingHandCursor);
    connect(m_clearAll, &QAbstractButton::clicked, this, [this] {
        for (TextController* text : {m_name, m_username, m_email}) {
            text->clear();
        }
    });
    row->addWidget(m_clearAll, 0, Qt::AlignTop);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppFilterBar(fields));
    // The connections above react to changes only, so text already in the controllers has to be
    // taken into account once here.
    refreshClearAll();
}

UserFilter UserFilterBar::filter() const {
    return {m_name->text(), m_username->text(), m_email->text()};
}

void UserFilterBar::refreshClearAll() {
    m_clearAll->setVisible(filter().isActive());
}
