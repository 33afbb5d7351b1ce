/*
 * Builds a self-registration form, checks it, posts it and swaps in a success view once the server
 * has created the account. The text lives in controllers that belong to the screen, and fields,
 * validators and submit() find them by the value of the Field enum. A press on the submit button
 * runs submit(): the form validates, the texts are copied into a RegisterRequest, and the awaited
 * answer leads to showSuccess() or to a snack bar. The stacked layout starts with the form alone
 * and gains the success view later. The back button and the success view both end in leave(),
 * which pops the enclosing navigator.
 */
#include "screens/core/register_screen.h"

#include "config/app_config.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "screens/core/register_plans.h"
#include "screens/core/register_request.h"
#include "screens/core/register_rules.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_primary_button.h"
#include "widgets/core/accent_title.h"
#include "widgets/core/app_text_button.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/core/form_card_page.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/plan_panel.h"
#include "widgets/core/register_success_view.h"
#include "config/app_icons.h"
#include "widgets/core/themed_label.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The room a field keeps under itself for its message already separates it
// from the next; this makes up the 16 between entries.
constexpr int kRegisterFieldGap = 16 - AppFormField::kBelow;
constexpr int kRegisterIconSize = 20;

// Returns a widget without a parent, which the caller's layout adopts. The caption's style is
// passed as a function that reads the colour token when it is called, not as a colour fixed here.
QWidget* registerPlanPanels() {
    auto* panels = new QWidget;
    auto* column = new QVBoxLayout(panels);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ThemedLabel(QStringLiteral("Planlar"), &AppTextStyles::labelKey, 1));
    column->addSpacing(8);
    for (const PlanInfo& plan : registerPlans()) {
        column->addWidget(new PlanPanel(plan));
        column->addSpacing(8);
    }
    auto* caption = new ThemedLabel(
        QStringLiteral("Kayıt olduğunuzda ücretsiz planla başlarsınız. Daha üst bir plana geçmek "
                       "için kayıttan sonra destek ile iletişime geçebilirsiniz."),
        [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); });
    caption->setObjectName(QStringLiteral("registerPlansCaption"));
    column->addWidget(caption);
    return panels;
}

// The glyph shows the present state, while the action's text names what a press will do: hidden
// passwords give kVisibilityOff beside "Şifreyi göster". The colour is drawn into the icon, so a
// theme change needs a new icon.
QIcon registerEyeIcon(bool hidden) {
    return glyphIcon(hidden ? AppIcons::kVisibilityOff : AppIcons::kVisibility,
                     kRegisterIconSize, AppTokens::textSecondary());
}

}  // namespace

RegisterScreen::RegisterScreen(QWidget* parent)
    : RegisterScreen(AppConfig::defaultServerUrl(), parent) {}

RegisterScreen::RegisterScreen(QString serverUrl, QWidget* parent)
    : QWidget(parent), m_serverUrl(std::move(serverUrl)) {
    setObjectName(QStringLiteral("registerScreen"));
    // One controller for each enum value, in enum order, so indexes 0 to 6 are valid and
    // m_editors[Email] is number 3. This must come before buildForm(), because addField() looks
    // its controller up here.
    for (int i = 0; i < FieldCount; ++i) {
        m_editors.append(new TextController(QString(), this));
    }
    auto* content = new QWidget;
    m_views = new QStackedLayout(content);
    // A QStackedLayout makes the first widget it receives the current one, so the form shows
    // without a call to setCurrentWidget().
    m_views->addWidget(buildForm());
    m_page = new FormCardPage(content, 24);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
}

// Builds the form from top to bottom. The column has to be installed on m_form before the first
// addField(), which fetches it back through form->layout().
QWidget* RegisterScreen::buildForm() {
    m_form = new AppForm;
    m_form->setObjectName(QStringLiteral("registerForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new ThemedLabel(QStringLiteral("KAYIT OL"), &AccentTitle::headlineStyle, 1);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(registerPlanPanels());
    column->addSpacing(24);

    // These calls must follow the order of the Field enum. addField() appends to m_fields, and the
    // code for the passwords reads m_fields[Password] and m_fields[Repeat] by enum value, so a
    // swapped pair would reveal or mask the wrong field.
    addField(FirstName, QStringLiteral("Ad"), m_form);
    addField(LastName, QStringLiteral("Soyad"), m_form);
    addField(Username, QStringLiteral("Kullanıcı adı"), m_form);
    addField(Email, QStringLiteral("E-posta"), m_form);
    addField(Password, QStringLiteral("Şifre"), m_form);
    addField(Repeat, QStringLiteral("Şifre (tekrar)"), m_form);
    addField(Corporation, QStringLiteral("Kurum adı (isteğe bağlı)"), m_form);
    auto* hint = new ThemedLabel(
        QStringLiteral("Boş bırakırsanız \"Ad Soyad Kurumu\" olarak oluşturulur"),
        [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); });
    hint->setObjectName(QStringLiteral("registerCorporationHint"));
    column->addWidget(hint);
    // Comes after the last addField(), since each field is joined to the one behind it and the
    // last in the list is treated as the end.
    linkReturnKeys();

    // Starts as "hidden", in step with the initial m_hidePasswords and with the echo mode that
    // addField() gives both password fields.
    m_reveal = new QAction(registerEyeIcon(true), QStringLiteral("Şifreyi göster"), this);
    m_reveal->setObjectName(QStringLiteral("registerRevealPasswords"));
    connect(m_reveal, &QAction::triggered, this, &RegisterScreen::togglePasswords);
    m_fields[Password]->lineEdit()->addAction(m_reveal, QLineEdit::TrailingPosition);

    m_submit = new AppPrimaryButton(
        QStringLiteral("Kayıt Ol"), std::nullopt, [this] { return submit(); }, true);
    m_submit->setObjectName(QStringLiteral("registerSubmit"));
    column->addSpacing(24);
    column->addWidget(m_submit);
    column->addSpacing(8);
    auto* back =
        new AppTextButton(QStringLiteral("Zaten hesabım var — Giriş yap"), [this] { leave(); });
    back->setObjectName(QStringLiteral("registerBackToLogin"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    return m_form;
}

// Makes the field for one enum value, binds it to its controller and appends it to m_fields. The
// layout of the given form must be a QVBoxLayout, because the cast below does not check it.
void RegisterScreen::addField(Field field, const QString& label, QWidget* form) {
    AppFormFieldOptions options;
    switch (field) {
        case FirstName:
        case LastName:
            options.validator = &RegisterRules::required;
            break;
        case Username:
            options.validator = &RegisterRules::required;
            options.keyboardType = Qt::ImhNoPredictiveText;
            break;
        case Email:
            options.validator = &RegisterRules::email;
            options.keyboardType = Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText;
            break;
        case Password:
            options.validator = &RegisterRules::password;
            break;
        case Repeat: {
            // The validator captures the controller and not its text, so each check compares with
            // the password as it stands then. If both fields hold "abcdefgh" and the password then
            // becomes "abcdefghi", the next validation refuses the repeat.
            TextController* password = m_editors[Password];
            options.validator = [password](const QString& text) {
                return RegisterRules::repeat(text, password->text());
            };
            break;
        }
        // The corporation name is optional, so its validator accepts whatever is typed. FieldCount
        // is just the number of fields; it is listed to complete the switch, and buildForm() never
        // passes it.
        case Corporation:
        case FieldCount:
            options.validator = [](const QString&) { return std::optional<QString>(); };
            break;
    }
    auto* widget = new AppFormField(m_editors[field], label, options);
    widget->setObjectName(QStringLiteral("registerField%1").arg(int(field)));
    if (field == Password || field == Repeat) {
        widget->lineEdit()->setEchoMode(QLineEdit::Password);
    }
    auto* column = static_cast<QVBoxLayout*>(form->layout());
    // The gap goes in front of a field and not behind it, so the first one keeps just the space
    // that buildForm() put above it.
    if (!m_fields.isEmpty()) {
        column->addSpacing(kRegisterFieldGap);
    }
    column->addWidget(widget);
    m_fields.append(widget);
}

// Return moves the focus on: from index 0 to index 1, and so on. In the last field, index 6, there
// is no next one and the focus is dropped; this link does not submit the form.
void RegisterScreen::linkReturnKeys() {
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit* edit = m_fields[i]->lineEdit();
        QLineEdit* next = i + 1 < m_fields.size() ? m_fields[i + 1]->lineEdit() : nullptr;
        connect(edit, &QLineEdit::returnPressed, this, [edit, next] {
            if (next) {
                next->setFocus(Qt::TabFocusReason);
            } else {
                edit->clearFocus();
            }
        });
    }
}

void RegisterScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The eye was drawn in the muted colour of the theme it was made in.
    if (isPaletteChange(event) && m_reveal) {
        m_reveal->setIcon(registerEyeIcon(m_hidePasswords));
    }
}

// Flips the flag first and derives the rest from it, so the two password fields, the icon and the
// action's text cannot drift apart.
void RegisterScreen::togglePasswords() {
    m_hidePasswords = !m_hidePasswords;
    const QLineEdit::EchoMode mode = m_hidePasswords ? QLineEdit::Password : QLineEdit::Normal;
    m_fields[Password]->lineEdit()->setEchoMode(mode);
    m_fields[Repeat]->lineEdit()->setEchoMode(mode);
    m_reveal->setIcon(registerEyeIcon(m_hidePasswords));
    m_reveal->setText(m_hidePasswords ? QStringLiteral("Şifreyi göster")
                                      : QStringLiteral("Şifreyi gizle"));
}

// Ends early when a field is refused. The texts are copied as typed; trimming is left to the
// request's body().
QCoro::Task<> RegisterScreen::submit() {
    if (!m_form->validate()) {
        co_return;
    }
    RegisterRequest request;
    request.firstName = m_editors[FirstName]->text();
    request.lastName = m_editors[LastName]->text();
    request.username = m_editors[Username]->text();
    request.email = m_editors[Email]->text();
    request.password = m_editors[Password]->text();
    request.corporationName = m_editors[Corporation]->text();
    // The screen can be destroyed while the answer is awaited. The pointer then turns null, and
    // nothing of this object may be touched after the await until it has been tested.
    QPointer<RegisterScreen> self(this);
    const RegisterRequest::Answer answer =
        co_await RegisterRequest::send(std::move(request), m_serverUrl);
    if (!self) {
        co_return;
    }
    if (answer.outcome == RegisterRequest::Outcome::Created) {
        showSuccess();
    } else {
        showSnackBar(this, answer.message, true);
    }
}

// The form stays in the stack behind the new view, so its controllers still hold the texts. The
// address is trimmed here because the request also sent it trimmed, and the view should name the
// same one.
void RegisterScreen::showSuccess() {
    m_done = true;
    m_success = new RegisterSuccessView(m_editors[Email]->text().trimmed(), [this] { leave(); });
    m_views->addWidget(m_success);
    m_views->setCurrentWidget(m_success);
}

// Does nothing when the screen is shown outside a navigator.
void RegisterScreen::leave() {
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pop();
    }
}
