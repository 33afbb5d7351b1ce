/*
 * Describes the project screens' record lists as data: form fields, defaults, search, texts,
 * permissions and a function that builds each row. A page takes one of these setups and calls its
 * functions later, so whatever they capture has to live as long as the setup does. The lists below
 * a project are tied to it by projectId, through both the defaults and the filter. Environment and
 * dependency rows carry no password; they hold a function that asks the secret service for it.
 * Dependencies also lean on the environment controller, for the form's choices and the tag on each
 * row.
 */
#include "screens/projects/project_setups.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/projects/project_controllers.h"
#include "models/insurance/insurance_values.h"
#include "services/insurance/insurance_authz.h"
#include "services/projects/project_authz.h"
#include "services/projects/project_secret_service.h"
#include "util/date_format.h"
#include "widgets/app_card.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_label.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/projects/project_views.h"
#include "util/session_context.h"

namespace {

constexpr char32_t kProjectKeyIcon = 0xE0DA;      // vpn_key
constexpr char32_t kProjectFolderIcon = 0xE2C7;   // folder
constexpr char32_t kProjectHistoryIcon = 0xE889;  // history

// A missing text becomes an empty one, so it matches an empty query and no other. Only the
// record's side is lowered here: the search functions compare the query as it comes, so it has to
// arrive in lower case.
QString projectLower(const std::optional<QString>& text) {
    return text.value_or(QString()).toLower();
}

// Null and "" both count as missing, while a text of spaces counts as filled.
bool projectFilled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

QString projectOrDash(const std::optional<QString>& text) {
    return projectFilled(text) ? *text : QStringLiteral("-");
}

// The present, non-empty texts joined by " · ".
QString projectJoined(std::initializer_list<std::optional<QString>> parts) {
    // Skipping the empty parts before joining keeps stray separators out: "a", nothing and "b"
    // give "a · b", "a" alone gives "a", and no filled part gives an empty text.
    QStringList kept;
    for (const std::optional<QString>& part : parts) {
        if (projectFilled(part)) {
            kept.append(*part);
        }
    }
    return kept.join(QStringLiteral(" · "));
}

AppTagBadge* projectTag(const QString& text, QRgb colour, const char* name) {
    auto* tag = new AppTagBadge(text, QColor::fromRgba(colour));
    tag->setObjectName(QLatin1String(name));
    return tag;
}

template <typename T>
void projectPermissions(InsuranceCrudPageSetup<T>& setup) {
    // The rights are asked each time the page calls these functions, not once when the setup is
    // made. The optional is filled in both cases, so a refusal arrives as false and not as "no
    // override".
    setup.canEditOverride = [] { return std::optional<bool>(projectCanEdit()); };
    setup.canDeleteOverride = [] { return std::optional<bool>(projectCanDelete()); };
}

// The key action of an environment or dependency row.
AppIconAction* projectCredentialsAction(QList<ProjectCredentialRow> rows, bool hasPassword,
                                        ProjectReveal reveal, QString title) {
    auto* key = new AppIconAction(kProjectKeyIcon, [] { return AppTokens::accentReadable(); }, {},
                                  QStringLiteral("Bağlantı bilgileri"));
    key->setObjectName(QStringLiteral("projectCredentialsOpen"));
    // The handler is stored in the button it refers to, so it holds a guarded pointer, which turns
    // null once the button is destroyed. The other captures are copies: the dialog shows the
    // values the row was built with, even if the record has changed since.
    QPointer<AppIconAction> self(key);
    key->setOnPressed([self, rows, hasPassword, reveal, title] {
        if (self) {
            showProjectCredentialsDialog(self, rows, hasPassword, reveal, title);
        }
    });
    return key;
}

// Makes the function that fetches one record's password on demand, or an empty one when the user
// may not edit projects or the record has no id. The right is checked while the row is built, so a
// later change shows only after the rows are built again.
ProjectReveal projectReveal(const std::shared_ptr<ProjectSecretService>& secrets,
                            const char* resource, const std::optional<QString>& id) {
    if (!projectCanEdit() || !id) {
        return {};
    }
    // Resource and id are copied into strings of their own because the function runs long after
    // the row's record reference has ended. The shared pointer likewise keeps the service alive
    // for as long as a row can still ask it.
    const QString path = QString::fromLatin1(resource);
    const QString recordId = *id;
    return [secrets, path, recordId] { return secrets->reveal(path, recordId); };
}

// A history or question row: its lines on the left, edit and delete on the right.
QWidget* projectNoteCard(QWidget* lines, std::function<void()> onEdit,
                         std::function<void()> onDelete) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The stretch of 1 gives the lines all the spare width, so the buttons keep their own size at
    // the right edge and stay at the top beside long texts.
    row->addWidget(lines, 1);
    // An empty callback means the action is not offered, so its button is left out altogether. The
    // test has to come before the std::move below, which leaves the callback unspecified.
    if (onEdit) {
        auto* edit = new AppIconAction(
            AppIcons::kEdit, [] { return AppTokens::accentReadable(); }, std::move(onEdit),
            QStringLiteral("Düzenle"));
        edit->setObjectName(QStringLiteral("insuranceRowEdit"));
        row->addWidget(edit, 0, Qt::AlignTop);
    }
    if (onDelete) {
        auto* remove = new AppIconAction(
            AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); },
            std::move(onDelete), QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("insuranceRowDelete"));
        row->addWidget(remove, 0, Qt::AlignTop);
    }
    auto* card = new AppCard(body);
    card->setObjectName(QStringLiteral("projectNoteCard"));
    return card;
}

ThemedLabel* projectBoldLine(const QString& text, const char* name) {
    // The style is handed over as a function, so the text colour is looked up when the label asks
    // for it and not fixed at this point.
    auto* label = new ThemedLabel(text, [] {
        return AppTextStyles::cardTitle().withWeight(700).withColor(AppTokens::textPrimary());
    });
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

// The business is read from the session on every call, so the answer follows the one selected at
// that moment. The result must not be kept across a change of business.
bool projectCanEdit() {
    return ProjectAuthz::canEdit(sessionBusinessId());
}

bool projectCanDelete() {
    return ProjectAuthz::canDelete(sessionBusinessId());
}

// Sets up the project list itself. It takes no projectId and sets no filter of its own, unlike the
// setups below, and it is the one whose rows can be opened by a tap.
InsuranceCrudPageSetup<SoftwareProject> projectListSetup(
    std::function<void(const SoftwareProject&)> onOpen) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<SoftwareProject> setup;
    InsuranceField status{"status", "Durum", Kind::Choice, true};
    status.options = [] {
        return QList<InsuranceChoice>{{ProjectStatus::kActive, QStringLiteral("Aktif")},
                                      {ProjectStatus::kArchived, QStringLiteral("Arşiv")}};
    };
    setup.fields = {{"name", "Proje Adı", Kind::Text, true},
                    status,
                    {"description", "Açıklama", Kind::Markdown}};
    // The default has to be one of the codes offered by the status choices above. Json takes
    // standard strings, hence the conversion from QString.
    setup.defaults = Json{{"status", ProjectStatus::kActive.toStdString()}};
    setup.searchMatch = [](const SoftwareProject& project, const QString& query) {
        return projectLower(project.name()).contains(query) ||
               projectLower(project.description()).contains(query);
    };
    setup.searchHint = QStringLiteral("Proje adı veya açıklama");
    setup.newLabel = QStringLiteral("Yeni Proje");
    setup.entityLabel = QStringLiteral("Proje");
    setup.emptyText = QStringLiteral("Henüz proje yok.");
    setup.emptyIcon = kProjectFolderIcon;
    projectPermissions(setup);
    setup.rowBuilder = [onOpen](const SoftwareProject& project, std::function<void()> onEdit,
                                std::function<void()> onDelete) -> QWidget* {
        InsuranceRowCardContent row;
        row.title = projectOrDash(project.name());
        row.subtitle = projectSubtitle(project.description());
        row.chips.append(projectStatusTag(project.status()));
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        // Without an onOpen the row gets no tap handler at all. With one, the project is captured
        // by value, since the reference given to the row builder need not last until the tap.
        if (onOpen) {
            row.onTap = [onOpen, project] { onOpen(project); };
        }
        return new InsuranceRowCard(std::move(row));
    };
    return setup;
}

InsuranceCrudPageSetup<ProjectEnvironment> projectEnvironmentSetup(const QString& projectId) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<ProjectEnvironment> setup;
    setup.fields = {{"name", "Ortam Adı (ör. Prod, Test)", Kind::Text, true},
                    {"url", "URL", Kind::Text},
                    {"username", "Kullanıcı Adı", Kind::Text},
                    {"password", "Şifre", Kind::Password},
                    {"description", "Açıklama", Kind::Multiline}};
    // The same projectId goes into the defaults here and into extraFilters below. The two must
    // agree, or an environment added from this page would belong to a project the list does not
    // show.
    setup.defaults = Json{{"projectId", projectId.toStdString()}};
    // Name, URL and user name are searched; the description is not, although the row shows it as a
    // tag.
    setup.searchMatch = [](const ProjectEnvironment& environment, const QString& query) {
        return projectLower(environment.name()).contains(query) ||
               projectLower(environment.url()).contains(query) ||
               projectLower(environment.username()).contains(query);
    };
    setup.searchHint = QStringLiteral("Ortam adı, URL veya kullanıcı");
    setup.newLabel = QStringLiteral("Yeni Ortam");
    setup.entityLabel = QStringLiteral("Ortam");
    setup.emptyText = QStringLiteral("Bu projede henüz ortam tanımlı değil.");
    setup.emptyIcon = AppIcons::kDns;
    setup.extraFilters = projectFilter(projectId);
    projectPermissions(setup);
    // One service is shared by all rows of this setup. The row builder holds it, and so does each
    // reveal function made from it, so it lives until the last of them is gone.
    auto secrets = std::make_shared<ProjectSecretService>();
    setup.rowBuilder = [secrets](const ProjectEnvironment& environment,
                                 std::function<void()> onEdit,
                                 std::function<void()> onDelete) -> QWidget* {
        InsuranceRowCardContent row;
        row.title = projectOrDash(environment.name());
        row.subtitle = projectJoined({environment.url(), environment.username()});
        // The record only tells whether a password is stored, and that is enough for the tag; the
        // password itself comes through projectReveal.
        if (environment.hasPassword()) {
            row.chips.append(projectTag(QStringLiteral("Şifre kayıtlı"), AppColors::kTeal,
                                        "projectPasswordTag"));
        }
        if (projectFilled(environment.description())) {
            row.chips.append(projectTag(*environment.description(), AppColors::kAccentViolet,
                                        "projectDescriptionTag"));
        }
        // The key action is added even when no password is stored, because the dialog also lists
        // the URL and the user name. An unnamed environment gets the title "Ortam" here, not the
        // "-" used as the row's title.
        row.actions.append(projectCredentialsAction(
            {{QStringLiteral("URL"), environment.url()},
             {QStringLiteral("Kullanıcı"), environment.username()}},
            environment.hasPassword(),
            projectReveal(secrets, "project-environment", environment.id),
            projectFilled(environment.name()) ? *environment.name() : QStringLiteral("Ortam")));
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        return new InsuranceRowCard(std::move(row));
    };
    return setup;
}

// `environments` is captured by reference in the choices, the extra load and the row builder, so
// the controller must outlive the setup and every page that uses it.
InsuranceCrudPageSetup<ProjectDependency> projectDependencySetup(
    const QString& projectId, ProjectEnvironmentController& environments,
    std::function<QWidget*()> context) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<ProjectDependency> setup;
    InsuranceField type{"type", "Tür", Kind::Choice, true};
    type.options = [] {
        QList<InsuranceChoice> choices;
        for (const ProjectDependencyType& known : ProjectDependencyType::all()) {
            choices.append({known.code, known.label});
        }
        return choices;
    };
    InsuranceField environment{"environmentId", "Bağlı Olduğu Ortam", Kind::Choice};
    // A dependency may stand on its own, so the form has to accept no environment; the row then
    // carries the "Ortamdan bağımsız" tag.
    environment.allowEmpty = true;
    // The choices are read from the controller when asked for, so they hold what it has loaded by
    // then; extraLoad below is what fetches this project's environments.
    environment.options = [&environments] {
        QList<InsuranceChoice> choices;
        for (const ProjectEnvironment& listed : environments.items().items()) {
            // The id is the value a choice stores, so an environment without one cannot be
            // offered. One that has an id but no name is listed as "-".
            if (listed.id) {
                choices.append({*listed.id, projectOrDash(listed.name())});
            }
        }
        return choices;
    };
    setup.fields = {type,
                    {"name", "Ad (ör. Ana veritabanı)", Kind::Text, true},
                    environment,
                    {"address", "Adres (host:port / bağlantı)", Kind::Text},
                    {"username", "Kullanıcı Adı", Kind::Text},
                    {"password", "Şifre", Kind::Password},
                    {"description", "Açıklama", Kind::Multiline}};
    setup.defaults = Json{{"projectId", projectId.toStdString()}, {"type", "DB"}};
    setup.searchMatch = [](const ProjectDependency& dependency, const QString& query) {
        // The search looks at the label the user sees, not the stored code. A dependency without a
        // type gets an empty label, so only its name or address can match a typed query.
        const QString label =
            dependency.type() ? ProjectDependencyType::labelOf(dependency.type()) : QString();
        return projectLower(dependency.name()).contains(query) ||
               label.toLower().contains(query) ||
               projectLower(dependency.address()).contains(query);
    };
    setup.searchHint = QStringLiteral("Ad, tür veya adres");
    setup.newLabel = QStringLiteral("Yeni Bağlılık");
    setup.entityLabel = QStringLiteral("Bağlılık");
    setup.emptyText = QStringLiteral("Bu projede henüz bağlılık tanımlı değil.");
    setup.emptyIcon = AppIcons::kHub;
    setup.extraFilters = projectFilter(projectId);
    // This lambda has no co_await, so it is a plain function that passes on the task from grid()
    // and reads its captures before returning. Made a coroutine, it would need the closure itself
    // to stay alive until the load ends.
    setup.extraLoad = [&environments, projectId, context]() -> QCoro::Task<> {
        // The widget is asked for when the load starts, so `context` may refer to a page that did
        // not exist yet when the setup was made. An empty `context` gives a null widget.
        QWidget* shownOver = context ? context() : nullptr;
        return environments.grid(shownOver, projectFilter(projectId));
    };
    projectPermissions(setup);
    auto secrets = std::make_shared<ProjectSecretService>();
    setup.rowBuilder = [secrets, &environments](const ProjectDependency& dependency,
                                                std::function<void()> onEdit,
                                                std::function<void()> onDelete) -> QWidget* {
        InsuranceRowCardContent row;
        row.title = ProjectDependencyType::labelOf(dependency.type()) + QStringLiteral(" · ") +
                    projectOrDash(dependency.name());
        row.subtitle = projectJoined({dependency.address(), dependency.username()});
        if (!dependency.environmentId()) {
            row.chips.append(projectTag(QStringLiteral("Ortamdan bağımsız"), AppColors::kWarning,
                                        "projectIndependentTag"));
        } else {
            // The name is looked up among the controller's environments while the row is being
            // built. A row built before they arrive has to be built again, which
            // ProjectDependencyPage sees to.
            row.chips.append(projectTag(environments.nameOf(dependency.environmentId()),
                                        AppColors::kAccentViolet, "projectEnvironmentTag"));
        }
        if (dependency.hasPassword()) {
            row.chips.append(projectTag(QStringLiteral("Şifre kayıtlı"), AppColors::kTeal,
                                        "projectPasswordTag"));
        }
        row.actions.append(projectCredentialsAction(
            {{QStringLiteral("Adres"), dependency.address()},
             {QStringLiteral("Kullanıcı"), dependency.username()}},
            dependency.hasPassword(),
            projectReveal(secrets, "project-dependency", dependency.id),
            projectFilled(dependency.name()) ? *dependency.name() : QStringLiteral("Bağlılık")));
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        return new InsuranceRowCard(std::move(row));
    };
    return setup;
}

InsuranceCrudPageSetup<ProjectHistoryEntry> projectHistorySetup(const QString& projectId) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<ProjectHistoryEntry> setup;
    setup.fields = {{"entryDate", "Tarih", Kind::Date, true},
                    {"content", "Yapılanlar (madde madde)", Kind::Markdown, true}};
    const QDate today = QDate::currentDate();
    // The date is taken when the setup is made. It goes through the same formatter as insurance
    // dates, and a date that yields no text becomes an empty string.
    setup.defaults = Json{{"projectId", projectId.toStdString()},
                          {"entryDate", formatInsuranceDate(today).value_or(QString()).toStdString()}};
    // The search runs over the raw Markdown, marks included: in "**Sürüm** çıktı" the query
    // "sürüm" is found, but "sürüm çıktı" is not, since the asterisks stand between the words.
    setup.searchMatch = [](const ProjectHistoryEntry& entry, const QString& query) {
        return projectLower(entry.content()).contains(query);
    };
    setup.searchHint = QStringLiteral("Tarihçede ara");
    setup.newLabel = QStringLiteral("Yeni Kayıt");
    setup.entityLabel = QStringLiteral("Tarihçe Kaydı");
    setup.emptyText = QStringLiteral("Henüz süreç kaydı yok.");
    setup.emptyIcon = kProjectHistoryIcon;
    setup.extraFilters = projectFilter(projectId);
    projectPermissions(setup);
    setup.rowBuilder = [](const ProjectHistoryEntry& entry, std::function<void()> onEdit,
                          std::function<void()> onDelete) -> QWidget* {
        auto* lines = new QWidget;
        auto* column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // An entry without a date still gets its heading line, as "-", so the rows keep the same
        // shape. The pattern is read while the row is built.
        const std::optional<QDate> day = entry.entryDate();
        column->addWidget(projectBoldLine(day ? day->toString(dateFormat().pattern()) : QStringLiteral("-"),
                                          "projectHistoryDate"));
        auto* content = new ProjectMarkdownBlock(entry.content().value_or(QString()));
        content->setObjectName(QStringLiteral("projectHistoryContent"));
        column->addWidget(content);
        // `lines` has no parent up to here; the card's layout takes it over, so it must be passed
        // on once and not deleted here.
        return projectNoteCard(lines, std::move(onEdit), std::move(onDelete));
    };
    return setup;
}

InsuranceCrudPageSetup<ProjectFaq> projectFaqSetup(const QString& projectId) {
    using Kind = InsuranceFieldKind;
    InsuranceCrudPageSetup<ProjectFaq> setup;
    setup.fields = {{"question", "Soru", Kind::Text, true},
                    {"answer", "Cevap / Not", Kind::Markdown}};
    setup.defaults = Json{{"projectId", projectId.toStdString()}};
    setup.searchMatch = [](const ProjectFaq& faq, const QString& query) {
        return projectLower(faq.question()).contains(query) ||
               projectLower(faq.answer()).contains(query);
    };
    setup.searchHint = QStringLiteral("Soru veya cevap");
    setup.newLabel = QStringLiteral("Yeni Soru");
    setup.entityLabel = QStringLiteral("SSS");
    setup.emptyText = QStringLiteral("Henüz sık sorulan soru yok.");
    setup.emptyIcon = AppIcons::kHelpOutline;
    setup.extraFilters = projectFilter(projectId);
    projectPermissions(setup);
    setup.rowBuilder = [](const ProjectFaq& faq, std::function<void()> onEdit,
                          std::function<void()> onDelete) -> QWidget* {
        auto* lines = new QWidget;
        auto* column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(projectBoldLine(projectOrDash(faq.question()), "projectFaqQuestion"));
        // An unanswered question gets no Markdown block, which avoids an empty widget and the
        // column spacing above it. History rows differ: their content block is added even when
        // empty.
        if (projectFilled(faq.answer())) {
            auto* answer = new ProjectMarkdownBlock(*faq.answer());
            answer->setObjectName(QStringLiteral("projectFaqAnswer"));
            column->addWidget(answer);
        }
        return projectNoteCard(lines, std::move(onEdit), std::move(onDelete));
    };
    return setup;
}

// Rebuilds the dependency rows whenever the environment list changes, since their tags hold
// environment names read at build time. `environments` must be the controller that was given to
// projectDependencySetup, or the refresh would follow a different list from the one the tags are
// read from. The page is passed along as the subscription's owner, because the callback uses it.
ProjectDependencyPage::ProjectDependencyPage(InsuranceCrudController<ProjectDependency>& controller,
                                             ProjectEnvironmentController& environments,
                                             InsuranceCrudPageSetup<ProjectDependency> setup,
                                             QWidget* parent)
    : InsuranceCrudPage<ProjectDependency>(controller, std::move(setup), parent) {
    environments.items().subscribe(this, [this] { refreshListRows(); });
}
