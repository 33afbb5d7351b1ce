/*
 * Supplies the user-specific parts of a RecordPage: filtered cards, the form, loading and
 * submitting, plus the permission actions on each card. m_current holds the record being edited
 * and the text controllers hold what is typed; submitRecord() merges the two. A set m_cloneSource
 * turns a create into a clone and changes the title, the note and the call that is made. The
 * username check runs beside the form: typing starts a timer, the timer asks the server, and the
 * stored answer feeds the mark, the validator and readyToSubmit(). Coroutines here test a guard
 * after waiting, before they use the page again.
 */
#include "screens/admin/user_crud_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

#include "config/app_config.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "config/theme_resolver.h"
#include "controllers/reports/report_folder_controller.h"
#include "models/admin/temporary_password.h"
#include "services/core/user_service.h"
#include "util/clock_timer.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/admin/generated_password_dialog.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/admin/user_business_roles_dialog.h"
#include "widgets/admin/user_card.h"
#include "widgets/admin/user_corporations_dialog.h"
#include "widgets/admin/user_filter_bar.h"
#include "widgets/admin/user_report_folders_dialog.h"
#include "widgets/admin/username_check_mark.h"
#include "widgets/app_button.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_switch.h"
#include "widgets/apply_text_style.h"
#include "widgets/records/pending_tag.h"
#include "widgets/records/record_card.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

namespace {

// Shared by the field's validator and the message of readyToSubmit(), so both say the same; the
// latter adds a full stop.
const QString kUsernameTakenText = QStringLiteral("Bu kullanıcı adı kullanılıyor");

// The form in which usernames are asked for and compared: " Ayse " becomes "ayse". Each comparison
// with m_checkedUsername or m_pendingUsername needs this form on both sides, otherwise a change of
// case alone would look like a new name.
QString normalisedUsername(const QString& text) {
    return text.trimmed().toLower();
}

// A field's help line: the text theme's small body text, muted but readable.
QLabel* userHelpText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    applyTextStyle(label, AppTextTheme::build(isDarkNow()).style(AppTextTheme::Role::BodySmall));
    label->setContentsMargins(AppFormField::kPaddingH, 0, 0, 0);
    return label;
}

// Decodes as UTF-8 because the quoted labels contain Turkish letters, which QLatin1String would
// garble.
QString userQuoted(const char* text) {
    return QStringLiteral("\"") + QString::fromUtf8(text) + QStringLiteral("\"");
}

RecordPageTexts userPageTexts() {
    return {
        .title = QStringLiteral("Kullanıcı Yönetimi"),
        .newButton = QStringLiteral("Yeni Kullanıcı"),
        .createTitle = QStringLiteral("Yeni Kullanıcı"),
        .updateTitle = QStringLiteral("Kullanıcıyı Güncelle"),
        .deleteTitle = QStringLiteral("Kullanıcıyı Silme Onayı"),
        .deleteWarning = QStringLiteral(
            "Bu kullanıcıyı silmek istediğinizden emin misiniz? Bu işlem geri alınamaz."),
        .tutorial =
            {
                {AppIcons::kAdd, QStringLiteral("Genel Bakış"),
                 QStringLiteral("Bu ekran, sisteme giriş yapabilen kullanıcıları yönetir. ") +
                     userQuoted("Yeni Kullanıcı") +
                     QStringLiteral(" ile ad, soyad, kullanıcı adı ve e-posta girerek kullanıcı "
                                    "oluşturabilir, listedeki bir karttan düzenleyebilir veya "
                                    "silebilirsiniz."),
                 std::nullopt},
                {AppIcons::kEdit, QStringLiteral("Yetkilendirme"),
                 QStringLiteral(
                     "Her kullanıcı kartında üç ayrı ve birbirinden bağımsız yetkilendirme "
                     "butonu bulunur: şirket ataması (kullanıcının hangi şirketlere "
                     "erişebileceği), işletme/modül bazlı rol ataması (bir işletmedeki hangi "
                     "modülde Admin/Editör/Görüntüleyici olduğu) ve rapor klasörü yetkileri "
                     "(hangi rapor klasörlerine erişebileceği). Her biri kendi penceresinden "
                     "yönetilir."),
                 std::nullopt},
                {AppIcons::glyph(u"phone_iphone").value_or(0), QStringLiteral("Mobil Erişim"),
                 QStringLiteral("Kart üzerindeki ") + userQuoted("Mobil Erişim") +
                     QStringLiteral(" anahtarı, kullanıcının telefon/tablet üzerinden uygulamaya "
                                    "giriş yapıp yapamayacağını belirler. Anahtar kapalıysa "
                                    "kullanıcı mobil cihazdan giriş yaptığında uyarı alır ve "
                                    "otomatik olarak çıkış yaptırılır."),
                 std::nullopt},
            },
    };
}

}  // namespace

UserCrudPage::UserCrudPage(QWidget* parent)
    : UserCrudPage(Registry::global().find<UserController>(), parent) {}

// The form fields use controllers from formText(), while the filter controllers are children of
// this page. The filter bar only receives them, and buildListRow() and emptyListMessage() read the
// same ones.
UserCrudPage::UserCrudPage(UserController& controller, QWidget* parent)
    : RecordPage(controller, userPageTexts(), parent)
    , m_controller(controller)
    , m_username(formText())
    , m_firstName(formText())
    , m_lastName(formText())
    , m_email(formText())
    , m_picture(formText())
    , m_password(formText())
    , m_nameFilter(new TextController(QString(), this))
    , m_usernameFilter(new TextController(QString(), this))
    , m_emailFilter(new TextController(QString(), this))
    , m_usernameTimer(new ClockTimer(this)) {
    setObjectName(QStringLiteral("userCrudPage"));
    // A single shot that usernameChanged() restarts on each change, so a quickly typed name leads
    // to one request after the last key and not one per letter.
    m_usernameTimer->setSingleShot(true);
    // The name is read from m_pendingUsername when the timer fires. The returned task is dropped;
    // checkUsername() stores the answer itself.
    connect(m_usernameTimer, &ClockTimer::timeout, this,
            [this] { checkUsername(m_pendingUsername); });
    connect(m_username, &TextController::textChanged, this, [this] { usernameChanged(); });
}

QCoro::Task<> UserCrudPage::loadListExtras() {
    co_await refreshMobileAccessStates();
}

void UserCrudPage::listFaceBuilt(QScrollArea* scroller) {
    // Pulling the list down reloads the users only, like "Yenile"; not again
    // while a load runs.
    PullToRefresh* pull =
        PullToRefresh::attach(scroller, [this] { return m_controller.isLoading(); });
    connect(pull, &PullToRefresh::refreshRequested, this, [this] { reload(); });
}

// Filtering needs no request: a change only refreshes the rows, and buildListRow() decides for
// each loaded user whether it is shown.
QWidget* UserCrudPage::buildListHeader() {
    auto* bar = new UserFilterBar(m_nameFilter, m_usernameFilter, m_emailFilter);
    connect(bar, &UserFilterBar::changed, this, [this] { refreshListRows(); });
    return bar;
}

// Tells two empty lists apart: an active filter that matches nobody, and no users at all.
std::optional<QString> UserCrudPage::emptyListMessage() const {
    const UserFilter filter{m_nameFilter->text(), m_usernameFilter->text(), m_emailFilter->text()};
    return filter.isActive() ? QStringLiteral("Filtreye uyan kullanıcı bulunamadı.")
                             : QStringLiteral("Kayıtlı kullanıcı bulunamadı.");
}

// Names the source by the first value that is set: name, then username, then a general word. A
// source named "Ayşe" gives "Ayşe Yetkileriyle Yeni Kullanıcı". A name that is set but empty is
// used as it is, since value_or() only replaces a missing one.
QString UserCrudPage::formTitle(PageMode mode) const {
    if (mode == PageMode::Create && m_cloneSource) {
        const QString source = m_cloneSource->name.value_or(
            m_cloneSource->username.value_or(QStringLiteral("Kullanıcı")));
        return source + QStringLiteral(" Yetkileriyle Yeni Kullanıcı");
    }
    return RecordPage::formTitle(mode);
}

namespace {

// The assignment flows say themselves how they ended.
QCoro::Task<> userPageAssignBusinessRoles(QWidget* page, User user) {
    co_await showUserBusinessRolesDialog(page, user);
}

// The loaded folders that are not passive, by name: the box answers an
// offline load with every folder it holds, in id order.
std::vector<ReportFolder> offeredReportFolders(const std::vector<ReportFolder>& loaded) {
    std::vector<ReportFolder> offered;
    for (const ReportFolder& folder : loaded) {
        // passive is optional: compared this way, a folder where it is unset is offered, and only
        // an explicit true leaves it out.
        if (folder.passive != true) {
            offered.push_back(folder);
        }
    }
    // Stable, so folders that compare equal by name keep the order in which they were loaded.
    std::stable_sort(offered.begin(), offered.end(), ReportFolder::nameBefore);
    return offered;
}

// Loads the folders first, so the dialog offers the current ones. The page may close during that
// load, hence the QPointer test before the dialog opens over it. The user comes in by value
// because the row that supplied it may be rebuilt meanwhile.
QCoro::Task<> userPageAssignReportFolders(QWidget* page, User user) {
    QPointer<QWidget> context(page);
    ReportFolderController& folders = Registry::global().find<ReportFolderController>();
    co_await folders.loadAll(page);
    if (!context) {
        co_return;
    }
    std::vector<ReportFolder> offered = offeredReportFolders(folders.folders());
    co_await showUserReportFoldersDialog(context, user, std::move(offered));
}

}  // namespace

// The index counts in the controller's unfiltered list. Null means the filter hides this user, so
// a caller must not expect a widget for each index.
QWidget* UserCrudPage::buildListRow(size_t index) {
    // A copy, not a reference: the button lambdas below capture the user and may run after the
    // controller's list has been reloaded.
    const User user = m_controller.users.at(index);
    const UserFilter filter{m_nameFilter->text(), m_usernameFilter->text(), m_emailFilter->text()};
    if (!filter.passes(user)) {
        return nullptr;
    }
    auto* mobileRow = new QWidget;
    auto* mobileLayout = new QHBoxLayout(mobileRow);
    mobileLayout->setContentsMargins(0, 0, 0, 0);
    mobileLayout->addWidget(new QLabel(QStringLiteral("Mobil Erişim")));
    auto* mobileSwitch = new AppSwitch(mobileAccess(user.id.value_or(QString())));
    mobileSwitch->setObjectName(QStringLiteral("mobileAccessSwitch"));
    // Ties the switch to its user. refreshMobileAccessStates() and toggleMobileAccess() find
    // switches by object name and then read this id, so neither has to keep pointers to rows that
    // may be rebuilt.
    mobileSwitch->setProperty("userId", user.id.value_or(QString()));
    // The switch follows the server's answer, not the click.
    QObject::connect(mobileSwitch, &QAbstractButton::clicked, this, [this, user, mobileSwitch] {
        // By the time clicked arrives the switch has already flipped, so its state is the wish.
        // From off, a click gives wanted = true, the switch goes back to off, and
        // toggleMobileAccess() turns it on after the server agrees. Listening to clicked matters:
        // setChecked() does not emit it, so setting the switch from code starts no request.
        const bool wanted = mobileSwitch->isChecked();
        mobileSwitch->setChecked(!wanted);
        toggleMobileAccess(user, wanted);
    });
    mobileLayout->addWidget(mobileSwitch);
    const QString id = user.id.value_or(QString());
    auto* deactivate = new AppButton(AppButton::Variant::Warning, QStringLiteral("Pasife Al"),
                                     std::nullopt, [this, user] { return deactivateUser(user); });
    deactivate->setObjectName(QStringLiteral("deactivateButton"));
    auto* clone = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Yetkilerle Kopyala"),
                                std::nullopt, [this, user] { openClone(user); });
    clone->setObjectName(QStringLiteral("cloneButton"));
    auto* corporations =
        new AppButton(AppButton::Variant::Danger, QStringLiteral("Şirket Yetkilendirme"),
                      std::nullopt, [this, user] { return assignCorporations(user); });
    corporations->setObjectName(QStringLiteral("corporationRolesButton"));
    auto* businessRoles = new AppButton(
        AppButton::Variant::Warning, QStringLiteral("İşletme Yetkileri"), std::nullopt,
        [this, user] { return userPageAssignBusinessRoles(this, user); });
    businessRoles->setObjectName(QStringLiteral("businessRolesButton"));
    auto* reportFolders =
        new AppButton(AppButton::Variant::Warning, QStringLiteral("Rapor Klasörleri"), std::nullopt,
                      [this, user] { return userPageAssignReportFolders(this, user); });
    reportFolders->setObjectName(QStringLiteral("reportFolderRolesButton"));
    RecordCardContent content{
        .pending = new PendingTag(BoxScope::User, QStringLiteral("User"), user.id),
        .lines = {{QStringLiteral("Id"), user.id},
                  {QStringLiteral("Ad"), user.name},
                  {QStringLiteral("Soyad"), user.lastName},
                  {QStringLiteral("Email"), user.email}},
        .actions = {mobileRow, RecordCard::deleteButton([this, id] {
                        return openRecord(id, PageMode::Delete);
                    }),
                    deactivate,
                    RecordCard::editButton([this, id] { return openRecord(id, PageMode::Update); }),
                    clone, corporations, businessRoles, reportFolders},
    };
    return new UserCard(std::move(content), user.picture.value_or(QString()));
}

// Builds the fields for create, update and delete alike. The username check and the password
// belong to create alone, so their widgets are added only there.
void UserCrudPage::buildForm(RecordFormBuilder& form) {
    // Says before sending that the new user inherits the source's permissions; without a clone
    // source the form starts directly with the fields.
    if (m_cloneSource && !form.isDeleting()) {
        auto* note = new QLabel(QStringLiteral("Yeni kullanıcı; \"") +
                                m_cloneSource->username.value_or(QString()) +
                                QStringLiteral("\" kullanıcısının tüm rol, kurum ve işletme/modül "
                                               "gruplarıyla oluşturulacak."));
        note->setObjectName(QStringLiteral("cloneNote"));
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        applyTextStyle(
            note, AppTextStyle::toned(AppTextStyles::bodyMd().font, AppTextTone::Secondary, 1.5));
        form.add(note);
    }
    form.text(m_firstName, QStringLiteral("Ad"), notEmpty(QStringLiteral("Ad Giriniz")));
    form.text(m_lastName, QStringLiteral("Soyad"), notEmpty(QStringLiteral("Soyad Giriniz")));
    // The validator cannot wait for the server, so usernameError() judges by the last stored
    // answer, and checkUsername() validates again when a new one arrives.
    AppFormField* username = form.text(m_username, QStringLiteral("Kullanıcı Adı"),
                                       [this](const QString& text) { return usernameError(text); });
    if (form.mode() == PageMode::Create) {
        // The mark sits inside the field, at its end.
        auto* markRow = new QHBoxLayout(username->lineEdit());
        markRow->setContentsMargins(0, 0, 8, 0);
        markRow->addStretch(1);
        m_usernameMark = new UsernameCheckMark;
        markRow->addWidget(m_usernameMark, 0, Qt::AlignVCenter);
        // Keeps the text clear of the mark: its width plus the 8 pixels of right margin given to
        // the layout above. Change both numbers together.
        username->lineEdit()->setTextMargins(0, 0, UsernameCheckMark::kSize + 8, 0);
        m_usernameFree = userHelpText(QStringLiteral("Kullanıcı adı müsait"), "usernameFree");
        form.add(m_usernameFree);
        // The mark and label are new and know nothing of a check already running or answered, so
        // they are brought up to date at once.
        showUsernameCheck();
    }
    // When deleting, the email is not required, so a user without one does not fail on this field.
    form.text(m_email, QStringLiteral("Email"),
              form.isDeleting() ? FieldValidator{} : notEmpty(QStringLiteral("Email Giriniz")));
    form.text(m_picture, QStringLiteral("Profil Resim URL"));
    if (form.mode() == PageMode::Create) {
        AppFormField* password = form.text(m_password, QStringLiteral("Şifre"));
        password->lineEdit()->setEchoMode(QLineEdit::Password);
        form.add(userHelpText(QStringLiteral("Boş bırakılırsa rastgele geçici şifre üretilir"),
                              "passwordHelp"));
    }
}

// Reports a name as taken only on a definite no for this very name. With "ayse" answered as taken,
// " Ayse " is refused as well, while "ayse2" passes until its own answer arrives. An unset answer
// is not equal to false, so an unknown result raises no error.
std::optional<QString> UserCrudPage::usernameError(const QString& text) const {
    if (text.isEmpty()) {
        return QStringLiteral("Kullanıcı Adı Giriniz");
    }
    if (controller().pageMode() == PageMode::Create && m_usernameAnswer == false &&
        m_checkedUsername == normalisedUsername(text)) {
        return kUsernameTakenText;
    }
    return std::nullopt;
}

// Stops the running delay first, so a request for an outdated text is not sent. Outside create
// mode, or with nothing but blanks in the field, there is nothing to ask and the earlier check is
// forgotten.
void UserCrudPage::usernameChanged() {
    m_usernameTimer->stop();
    const QString name = normalisedUsername(m_username->text());
    if (controller().pageMode() != PageMode::Create || name.isEmpty()) {
        forgetUsernameCheck();
        return;
    }
    // Only case or outer spaces changed, as from "ayse" to "Ayse ", and the answer is still held,
    // so it stays valid. Any real change resets the answer below, which is why it must be tested
    // along with the name.
    if (name == m_checkedUsername && m_usernameAnswer) {
        return;
    }
    // Back at the name last asked for, but with its answer forgotten: asked again.
    m_checkingUsername = true;
    // Drops the old verdict at once; otherwise the mark could show it for a different name during
    // the delay.
    m_usernameAnswer.reset();
    m_pendingUsername = name;
    m_usernameTimer->start(kUsernameCheckDelay);
    showUsernameCheck();
}

// Resets all parts of the check together. A leftover m_checkedUsername or answer could otherwise
// make a verdict from an earlier form apply to a name in the next one.
void UserCrudPage::forgetUsernameCheck() {
    m_usernameTimer->stop();
    m_checkingUsername = false;
    m_pendingUsername.clear();
    m_checkedUsername.reset();
    m_usernameAnswer.reset();
    showUsernameCheck();
}

// A running check outranks any answer, and an unset answer shows no mark rather than a wrong one.
// The null tests are needed because the mark and the label are built only in a create form.
void UserCrudPage::showUsernameCheck() {
    if (m_usernameMark) {
        m_usernameMark->setState(m_checkingUsername  ? UsernameCheckMark::State::Checking
                                 : !m_usernameAnswer ? UsernameCheckMark::State::None
                                 : *m_usernameAnswer ? UsernameCheckMark::State::Free
                                                     : UsernameCheckMark::State::Taken);
    }
    if (m_usernameFree) {
        // Comparing the optional with true hides the label both for a taken name and for an
        // unknown answer.
        m_usernameFree->setVisible(!m_checkingUsername && m_usernameAnswer == true);
    }
}

// Stores the answer only if it still fits the field, but returns it in either case, because
// readyToSubmit() needs the result for the name it asked about. An empty optional means neither
// free nor taken.
QCoro::Task<std::optional<bool>> UserCrudPage::checkUsername(QString name) {
    MountGuard guard(this);
    const std::optional<bool> answer =
        co_await m_controller.userService().isUsernameAvailable(name);
    // An answer for a text the field no longer holds is dropped.
    if (guard && normalisedUsername(m_username->text()) == name) {
        m_checkingUsername = false;
        m_checkedUsername = name;
        m_usernameAnswer = answer;
        showUsernameCheck();
        // Runs the validators again so that the taken message appears or disappears with the new
        // answer. The form may have been closed in the meantime, hence the test.
        if (form()) {
            form()->validate();
        }
    }
    co_return answer;
}

// The last check before a create is sent; update and delete pass straight through. It stops the
// timer, so the delayed request does not follow the one made here.
QCoro::Task<bool> UserCrudPage::readyToSubmit(PageMode mode) {
    if (mode != PageMode::Create) {
        co_return true;
    }
    MountGuard guard(this);
    m_usernameTimer->stop();
    const QString name = normalisedUsername(m_username->text());
    std::optional<bool> answer = m_usernameAnswer;
    // Asks only if the stored answer is for another name or a check is still pending. Pressing
    // save right after typing lands here and waits for the server instead of using an old answer.
    if (name != m_checkedUsername || m_checkingUsername) {
        answer = co_await checkUsername(name);
    }
    // Only a definite "taken" stops the submit. If the server gave no clear answer, the create
    // goes ahead and the save call decides. The guard matters for the message alone; the result is
    // false even if the page has gone.
    if (answer == false) {
        if (guard) {
            showCustomSnackBar(this, kUsernameTakenText + QLatin1Char('.'), true);
        }
        co_return false;
    }
    co_return true;
}

// Unset values become empty text, so nothing from a previously shown user stays in these fields.
// The password is not among them.
void UserCrudPage::fillForm(const User& user) {
    m_username->setText(user.username.value_or(QString()));
    m_firstName->setText(user.name.value_or(QString()));
    m_lastName->setText(user.lastName.value_or(QString()));
    m_email->setText(user.email.value_or(QString()));
    m_picture->setText(user.picture.value_or(QString()));
}

// Begins with a blank record so that submitRecord() has something to merge the fields into.
// m_cloneSource is left alone, because openClone() sets it before the create form opens; clearing
// it here would turn each clone into a plain create.
void UserCrudPage::startCreate() {
    forgetUsernameCheck();
    m_current = User::create({});
    fillForm(*m_current);
}

// The source has to be set before openCreate(), since formTitle() and buildForm() read it to show
// the clone title and note.
void UserCrudPage::openClone(const User& source) {
    m_cloneSource = source;
    openCreate();
}

// Clears the clone source first, so no earlier clone carries over into an edit. Returns false if
// the page has gone, the user was not found or the user is passive. The mode is unnamed because it
// makes no difference to loading.
QCoro::Task<bool> UserCrudPage::loadForEdit(QString id, PageMode) {
    m_cloneSource.reset();
    MountGuard guard(this);
    const std::optional<User> user = co_await m_controller.getById(std::move(id));
    if (!guard || !user || user->passive.value_or(false)) {
        co_return false;
    }
    // The whole record is kept, not just the fields on the form, so that submitRecord() can send
    // back the values the form does not show.
    m_current = user;
    fillForm(*user);
    co_return true;
}

// Clears the record, the clone source and the username check together; a source left behind would
// make the next create a clone.
void UserCrudPage::dropCurrent() {
    forgetUsernameCheck();
    m_current.reset();
    m_cloneSource.reset();
}

// Starts from a copy of m_current, which carries the id and the values that have no field, and
// overwrites only what the form edits. The result tells whether the operation succeeded; how that
// is known differs by branch.
QCoro::Task<bool> UserCrudPage::submitRecord(PageMode mode) {
    MountGuard guard(this);
    User user = m_current ? *m_current : User::create({});
    user.username = m_username->text();
    user.name = m_firstName->text();
    user.lastName = m_lastName->text();
    user.email = m_email->text();
    user.picture = m_picture->text();
    std::optional<QString> generated;
    if (mode == PageMode::Create) {
        user.baseUrl = AppConfig::baseUrl();
        // Only a truly empty field leads to a generated password, which is marked as temporary. A
        // typed one, even a single space, is used as it is and marked as permanent.
        if (m_password->text().isEmpty()) {
            generated = TemporaryPassword::generate();
            user.password = generated;
            user.temporaryPassword = true;
        } else {
            user.password = m_password->text();
            user.temporaryPassword = false;
        }
    }
    bool done = false;
    // The controller calls report failure through an empty optional, so has_value() is the success
    // flag. The clone branch comes after delete and update and is therefore reached only in create
    // mode.
    if (mode == PageMode::Delete) {
        const std::optional<QString> deleted =
            co_await m_controller.deleteRecord(user.id.value_or(QString()));
        done = deleted.has_value();
    } else if (mode == PageMode::Update) {
        const std::optional<User> saved = co_await m_controller.updateRecord(user);
        done = saved.has_value();
    } else if (m_cloneSource) {
        done = co_await sendClone(user);
    } else {
        const std::optional<User> saved = co_await m_controller.saveRecord(user);
        done = saved.has_value();
    }
    // Shown once, here only; the page keeps no copy.
    if (done && generated && guard && controller().pageMode.get() == PageMode::Create) {
        co_await GeneratedPasswordDialog::show(this, *generated);
    }
    co_return done;
}

QCoro::Task<bool> UserCrudPage::sendClone(User user) {
    MountGuard guard(this);
    // Read before the wait, because dropCurrent() may clear m_cloneSource while the request runs.
    // The caller has already checked that it is set.
    const QString sourceId = m_cloneSource->id.value_or(QString());
    const Json answer = co_await m_controller.userService().cloneFrom(sourceId, user);
    if (guard) {
        const Json failures = answer.value("failures", Json());
        // A missing or non-array "failures" counts as none. Two entries give a warning that 2
        // permissions were not copied.
        const size_t failed = failures.is_array() ? failures.size() : 0;
        if (failed == 0) {
            showCustomSnackBar(
                this, QStringLiteral("Kullanıcı oluşturuldu: ") +
                          QString::fromStdString(answer.value("roleCount", Json(0)).dump()) +
                          QStringLiteral(" rol, ") +
                          QString::fromStdString(answer.value("groupCount", Json(0)).dump()) +
                          QStringLiteral(" grup kopyalandı."));
        } else {
            showCustomSnackBar(this,
                               QStringLiteral("Kullanıcı oluşturuldu ancak ") +
                                   QString::number(failed) +
                                   QStringLiteral(" yetki kopyalanamadı."),
                               true);
        }
    }
    // True even with failures, because the user itself has been created. Returning false would
    // present the whole create as failed. An exception from cloneFrom() is not caught here and
    // passes on through submitRecord().
    co_return true;
}

// Busy for as long as the dialog runs. The flag is reset only if the page still exists, since
// setBusy() works on the page itself.
QCoro::Task<> UserCrudPage::assignCorporations(User user) {
    MountGuard guard(this);
    setBusy(true);
    co_await showUserCorporationsDialog(this, user);
    if (guard) {
        setBusy(false);
    }
}

// Starts one request per user in the first loop and awaits them in the second. QCoro tasks begin
// when called, so the requests overlap, and three that take 1, 2 and 3 seconds need about 3 rather
// than 6.
QCoro::Task<> UserCrudPage::refreshMobileAccessStates() {
    MountGuard guard(this);
    std::vector<QString> ids;
    std::vector<QCoro::Task<bool>> asks;
    for (size_t i = 0; i < m_controller.users.size(); ++i) {
        const QString id = m_controller.users.at(i).id.value_or(QString());
        // The ids are stored beside the tasks because the controller's list may change during the
        // waits; looking up users.at(i) later could pair an answer with the wrong user.
        ids.push_back(id);
        asks.push_back(m_controller.userService().hasMobileAccess(id));
    }
    QHash<QString, bool> answers;
    for (size_t i = 0; i < asks.size(); ++i) {
        // Moved because a task cannot be copied; each entry is awaited once and not used again.
        const bool granted = co_await std::move(asks[i]);
        answers.insert(ids[i], granted);
    }
    if (guard && !isRetired()) {
        // Replaces the whole map, so users no longer listed leave no entry behind. It happens only
        // after the last answer, so the page does not show a half-filled state.
        m_mobileAccess = answers;
        // Updates the switches already on screen in place, without rebuilding the rows.
        for (auto* toggle : findChildren<AppSwitch*>(QStringLiteral("mobileAccessSwitch"))) {
            toggle->setChecked(mobileAccess(toggle->property("userId").toString()));
        }
    }
}

// Asks the server first and changes the map and the switch only once it agrees. On failure the
// switch needs no correction, because the click handler has already set it back.
QCoro::Task<> UserCrudPage::toggleMobileAccess(User user, bool value) {
    MountGuard guard(this);
    UserService& service = m_controller.userService();
    const QString id = user.id.value_or(QString());
    const bool done =
        value ? co_await service.grantMobileAccess(id) : co_await service.revokeMobileAccess(id);
    if (!guard || isRetired()) {
        co_return;
    }
    if (!done) {
        showCustomSnackBar(this, QStringLiteral("İşlem başarısız oldu."), true);
        co_return;
    }
    // Remembered as well as shown, so a row rebuilt later, for instance by a filter change, starts
    // with the right state.
    m_mobileAccess.insert(id, value);
    // Looks the switch up again by id instead of receiving a pointer, as the row may have been
    // rebuilt or filtered out during the request. If none is found, the stored value is enough.
    for (auto* toggle : findChildren<AppSwitch*>(QStringLiteral("mobileAccessSwitch"))) {
        if (toggle->property("userId").toString() == id) {
            toggle->setChecked(value);
        }
    }
    showCustomSnackBar(this, value ? QStringLiteral("Mobil erişim verildi.")
                                   : QStringLiteral("Mobil erişim kaldırıldı."));
}

// Asks for confirmation and then makes the request, reporting success or failure. The dialog names
// the user by username, then email, then a general word, so it has a subject even for a sparse
// record.
QCoro::Task<> UserCrudPage::deactivateUser(User user) {
    MountGuard guard(this);
    const QString who = user.username.value_or(user.email.value_or(QStringLiteral("Kullanıcı")));
    const bool confirmed = co_await ConfirmDialog::ask(
        this,
        new ConfirmDialog(QStringLiteral("Kullanıcıyı pasife al"),
                          who + QStringLiteral(" giriş yapamaz hale gelecek. Kayıt silinmez."),
                          QStringLiteral("Vazgeç"), QStringLiteral("Pasife Al"), 420, nullptr,
                          AppButton::Variant::Warning));
    // The page may have closed while the question was open; in that case nothing is sent, even if
    // the answer was yes.
    if (!guard || !confirmed) {
        co_return;
    }
    const bool done =
        co_await m_controller.userService().deactivateUser(user.id.value_or(QString()));
    if (guard) {
        showCustomSnackBar(this,
                           done ? QStringLiteral("Kullanıcı pasife alındı.")
                                : QStringLiteral("İşlem başarısız oldu."),
                           !done);
    }
}
