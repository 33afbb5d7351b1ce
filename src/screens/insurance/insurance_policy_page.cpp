/*
 * Builds a two-tab screen of policies and cheques, each a generic CRUD page configured here. The
 * policy tab adds a bulk PDF import: bulkUpload stores the chosen files, has each one read and
 * queues the results, openNext opens one prefilled form, and onFormClosed moves on to the next.
 * The tab can be destroyed while bulkUpload or setRenewal is suspended, so both hold a QPointer to
 * it and test that before touching the tab again. Customer and party names come from the account
 * controller, which both tabs load through extraLoad.
 */
#include "screens/insurance/insurance_policy_page.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_metrics.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "models/insurance/insurance_money.h"
#include "models/insurance/insurance_values.h"
#include "platform/file_dialogs.h"
#include "services/insurance/insurance_authz.h"
#include "services/media/media_service.h"
#include "util/date_format.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_tag_badge.h"
#include "widgets/core/themed_label.h"
#include "widgets/dialog_host.h"
#include "widgets/fresh_tab_pages.h"
#include "widgets/insurance/insurance_renewal_actions.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/overlay_dialog.h"
#include "widgets/records/record_page.h"
#include "widgets/snack_bars.h"
#include "widgets/surface_box.h"
#include "widgets/theme_toggle_button.h"

namespace {

QColor policyTeal() {
    return QColor::fromRgba(AppColors::kTeal);
}
QColor policyRed() {
    return QColor::fromRgba(AppColors::kDanger);
}

// A missing amount is passed on as nullopt and not turned into zero, so formatting it is left to
// fmtMoney.
QString policyMoney(const std::optional<Decimal>& amount) {
    return amount ? fmtMoney(*amount) : fmtMoney(std::nullopt);
}

// An absent key and a value that raises JsonError both give nullopt, so the validator can treat
// them alike as "no date to compare". Other exceptions pass through.
std::optional<QDate> policyDateOf(const Json& values, const char* key) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    try {
        return parseInsuranceDate(*it);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

InsuranceField policyChoice(const char* key, const char* label, bool required,
                            QList<InsuranceChoice> choices) {
    InsuranceField field{QString::fromUtf8(key), QString::fromUtf8(label),
                         InsuranceFieldKind::Choice, required};
    // The list is fixed when the field is made and kept by value in the callback. That suits
    // constant choices; lists read from a controller need a callback that looks them up when
    // called.
    field.options = [choices] { return choices; };
    return field;
}

InsuranceField policyText(const char* key, const char* label, InsuranceFieldKind kind,
                          bool required, int maxLength) {
    InsuranceField field{QString::fromUtf8(key), QString::fromUtf8(label), kind, required};
    field.maxLength = maxLength;
    return field;
}

std::vector<InsuranceField> policyFields() {
    using Kind = InsuranceFieldKind;
    InsuranceField customer{"accountId", "Müşteri", Kind::Choice, true};
    // Looked up on each call, because the accounts may not be loaded yet when the fields are
    // built.
    customer.options = [] { return insuranceAccountOptions({QStringLiteral("MUSTERI")}); };
    InsuranceField insurer{"insurerAccountId", "Sigorta Şirketi", Kind::Choice};
    insurer.options = [] { return insuranceAccountOptions({QStringLiteral("SIGORTA_SIRKETI")}); };
    // The insurer may be left blank, while the customer above is required.
    insurer.allowEmpty = true;
    QList<InsuranceChoice> types;
    for (const QString& type : insurancePolicyTypes()) {
        // The type's name is both the stored value and the label, so changing its wording also
        // changes what gets saved.
        types.append({type, type});
    }
    // These keys are shared with setup.defaults, the date validator and the values that openNext
    // fills in, so a renamed key has to change in those places as well.
    return {policyText("policyNo", "Poliçe No", Kind::Text, true, 50),
            customer,
            insurer,
            policyChoice("policyType", "Tür", true, types),
            {"startDate", "Başlangıç", Kind::Date},
            {"dueDate", "Vade (Bitiş)", Kind::Date, true},
            {"premium", "Prim (₺)", Kind::Number, true},
            policyChoice("paymentStatus", "Ödeme Durumu", true,
                         {{"ODENDI", "Ödendi"}, {"BEKLIYOR", "Bekliyor"}}),
            policyChoice(
                "renewalStatus", "Yenileme Durumu", true,
                {{"BEKLIYOR", "Bekliyor"}, {"KESILDI", "Kesildi"}, {"KESILMEDI", "Kesilmedi"}}),
            {"mediaFileId", "Poliçe PDF (Dosya Kütüphanesi)", Kind::File},
            policyText("notes", "Notlar", Kind::Multiline, false, 1000)};
}

std::vector<InsuranceField> chequeFields() {
    using Kind = InsuranceFieldKind;
    InsuranceField party{"accountId", "Taraf (Cari)", Kind::Choice};
    // Unlike a policy, which takes only customers, a cheque can name an account of any of the
    // three types, or none at all.
    party.options = [] {
        return insuranceAccountOptions({QStringLiteral("MUSTERI"),
                                        QStringLiteral("SIGORTA_SIRKETI"),
                                        QStringLiteral("TEDARIKCI")});
    };
    party.allowEmpty = true;
    return {policyText("chequeNo", "Çek / Senet No", Kind::Text, true, 50),
            party,
            policyText("bankName", "Banka", Kind::Text, false, 100),
            {"dueDate", "Vade", Kind::Date, true},
            {"amount", "Tutar (₺)", Kind::Number, true},
            policyChoice("status", "Durum", true,
                         {{"BEKLIYOR", "Bekliyor"},
                          {"TAHSIL_EDILDI", "Tahsil Edildi"},
                          {"KARSILIKSIZ", "Karşılıksız"}}),
            policyText("notes", "Notlar", Kind::Multiline, false, 1000)};
}

// Only the stored text is lowered, so the query must arrive in lower case. Absent text matches
// nothing but an empty query.
bool policyTextHas(const std::optional<QString>& text, const QString& query) {
    return text.value_or(QString()).toLower().contains(query);
}

AppTagBadge* policyTag(const QString& text, const QColor& color, const char* name) {
    auto* tag = new AppTagBadge(text, color);
    tag->setObjectName(QString::fromUtf8(name));
    return tag;
}

// A modal dialog that a tap outside does not close: the title, a running bar
// and the status line.
OverlayDialog* policyBulkDialog(ElidedLabel*& status) {
    // Made without a parent, so somebody has to dispose of it: bulkUpload dismisses it at the end
    // of a run, and the tab's destructor deletes it if the tab goes first.
    auto* dialog = new OverlayDialog;
    dialog->setObjectName(QStringLiteral("insuranceBulkDialog"));
    dialog->setBarrierDismissible(false);
    // A card of its own: the dialog layer only dims the page behind it.
    auto* panel = new SurfaceBox([] {
        return SurfaceBox::outlined(AppTokens::cardBg(), AppTokens::formBorder(), 1.5,
                                    AppMetrics::kDialogRadius);
    });
    panel->setObjectName(QStringLiteral("insuranceBulkPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* title = new ThemedLabel(InsurancePolicyTab::kBulkTitle, [] {
        return AppTextStyles::cardTitle().withWeight(600).withColor(AppTokens::textPrimary());
    });
    column->addWidget(title);
    // The bar is given no progress value; the count of files appears in the status line instead.
    column->addWidget(new LinearProgressBar(6));
    // Returned to the caller through the reference parameter. The label becomes a child of the
    // panel, so it lives no longer than the dialog and must not be used after that.
    status = new ThemedLabel(
        QString(), [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); });
    status->setObjectName(QStringLiteral("insuranceBulkStatus"));
    column->addWidget(status);
    dialog->setPanel(panel);
    dialog->setMaximumPanelSize(QSize(440, 240));
    return dialog;
}

}  // namespace

QList<InsuranceChoice> insuranceAccountOptions(const QStringList& types) {
    QList<InsuranceChoice> choices;
    // tryFind lets this run without a registered account controller; the choice list is then
    // simply empty.
    auto* accounts = Registry::global().tryFind<InsuranceAccountController>();
    if (!accounts) {
        return choices;
    }
    for (const InsuranceAccount& account : accounts->items().items()) {
        // An account without an id cannot be stored as a link and is skipped. One without a type
        // compares as an empty string and so matches none of the types asked for in this file.
        if (account.id && types.contains(account.type().value_or(QString()))) {
            choices.append({*account.id, account.name().value_or(QStringLiteral("-"))});
        }
    }
    return choices;
}

// Cuts only one trailing ".pdf", in any letter case: "A123.PDF" gives "A123", "a.pdf.pdf" gives
// "a.pdf", and "a.docx" is unchanged.
QString insuranceBaseName(const QString& fileName) {
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        return fileName.chopped(4);
    }
    return fileName;
}

// --- the policy tab -------------------------------------------------------------

InsurancePolicyTab::InsurancePolicyTab(QWidget* parent)
    : QWidget(parent)
    , m_policies(Registry::global().find<InsurancePolicyController>())
    , m_accounts(Registry::global().find<InsuranceAccountController>())
    , m_reports(std::make_shared<InsuranceReportService>()) {
    setObjectName(QStringLiteral("insurancePolicyTab"));
    InsuranceCrudPageSetup<InsurancePolicy> setup;
    setup.fields = policyFields();
    // Both states start at BEKLIYOR. openNext sets the same two values for bulk forms, so a
    // changed default belongs in both places.
    setup.defaults = Json{{"renewalStatus", "BEKLIYOR"}, {"paymentStatus", "BEKLIYOR"}};
    setup.entityLabel = QStringLiteral("Poliçe");
    setup.newLabel = QStringLiteral("Yeni Poliçe");
    setup.searchHint = QStringLiteral("Poliçe no, müşteri veya tür");
    setup.emptyText = QStringLiteral("Kayıt bulunamadı.");
    setup.emptyIcon = AppIcons::glyphOrSearch(u"description");
    InsuranceAccountController* accounts = &m_accounts;
    // The customer's name is not taken from the policy but looked up by account id, so a search by
    // name works only once the accounts are loaded.
    setup.searchMatch = [accounts](const InsurancePolicy& policy, const QString& query) {
        return policyTextHas(policy.policyNo(), query) ||
               policyTextHas(policy.policyType(), query) ||
               accounts->nameOf(policy.accountId()).toLower().contains(query);
    };
    setup.rowBuilder = [this](const InsurancePolicy& policy, std::function<void()> onEdit,
                              std::function<void()> onDelete) {
        return buildRow(policy, std::move(onEdit), std::move(onDelete));
    };
    // Rows, the search and the two account choices all depend on the accounts, which belong to a
    // different controller from the policies.
    setup.extraLoad = [accounts]() -> QCoro::Task<> { co_await accounts->ensureLoaded(); };
    setup.headerBuilder = [this] { return buildHeader(); };
    setup.validator = [](const Json& values) -> std::optional<QString> {
        const std::optional<QDate> start = policyDateOf(values, "startDate");
        const std::optional<QDate> due = policyDateOf(values, "dueDate");
        // Compared only when both dates are there, since the start is optional. A due date of 1
        // March with a start of 2 March is refused; the same day for both passes.
        if (start && due && *due < *start) {
            return QStringLiteral("Vade, başlangıçtan önce olamaz.");
        }
        return std::nullopt;
    };
    QPointer<InsurancePolicyTab> self(this);
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    // The path and name are taken by value, so they live in the coroutine's own frame and remain
    // valid across the wait.
    setup.autofill = [self, reports](QString filePath,
                                     QString fileName) -> QCoro::Task<std::optional<Json>> {
        const std::optional<Json> parse = co_await reports->parsePolicyPdf(filePath, fileName);
        if (!parse) {
            if (self) {
                showCustomSnackBar(self,
                                   reports->lastError().value_or(
                                       QStringLiteral("PDF okunamadı; alanları elle doldurun.")),
                                   true);
            }
            co_return std::nullopt;
        }
        // The bulk upload uses this same conversion, so a PDF fills the same form fields whichever
        // way it comes in.
        co_return policyDraftFromParse(*parse);
    };
    // The flag is ignored: the bulk queue moves on however the form was closed.
    setup.onFormClosed = [this](bool) { onFormClosed(); };
    // openNext opens forms through this handle, so it must be in the setup before the setup is
    // moved into the page.
    setup.handle = m_handle;
    m_page = new InsurancePolicyCrudPage(m_policies, std::move(setup));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
}

InsurancePolicyTab::~InsurancePolicyTab() {
    // The dialog is not a child of this tab, so without this it could stay on screen when the tab
    // is destroyed in the middle of an upload.
    if (m_bulkDialog) {
        m_bulkDialog->deleteLater();
    }
}

QWidget* InsurancePolicyTab::buildRow(const InsurancePolicy& policy, std::function<void()> onEdit,
                                      std::function<void()> onDelete) {
    const QString renewal = policy.renewalStatus().value_or(QString());
    InsuranceRowCardContent row;
    row.title = policy.policyNo().value_or(QStringLiteral("-")) + QStringLiteral(" · ") +
                m_accounts.nameOf(policy.accountId());
    QString subtitle = policy.policyType().value_or(QStringLiteral("-")) +
                       QStringLiteral(" · Vade ") + insuranceDayText(policy.dueDate());
    if (policy.paymentStatus() == QStringLiteral("ODENDI")) {
        subtitle += QStringLiteral(" · Ödendi");
    }
    row.subtitle = subtitle;
    row.amount = policyMoney(policy.premium());
    const std::optional<int> daysLeft = policy.daysLeft();
    // make can return null, in which case the row gets no due badge.
    if (QWidget* badge = InsuranceDueBadge::make(daysLeft, policy.isRenewed())) {
        row.chips.append(badge);
    }
    // Added beside the due badge, not in its place, so a row can carry both.
    if (renewal == InsuranceRenewal::kNotRenewed) {
        row.chips.append(
            policyTag(QStringLiteral("Kesilmedi"), policyRed(), "insuranceNotRenewedTag"));
    }
    // An empty file id is treated like a missing one, so there is no PDF button without a file to
    // open.
    if (const std::optional<QString> fileId = policy.mediaFileId(); fileId && !fileId->isEmpty()) {
        row.actions.append(InsuranceRenewal::pdfAction(this, *fileId));
    }
    // The right to edit is read while the row is built, so a later change shows only when the row
    // is built again. The policy is copied into the callback, which outlives this call.
    row.actions.append(InsuranceRenewal::actions(
        renewal, InsuranceAuthz::canEdit(sessionBusinessId()),
        [this, policy](const QString& status) { setRenewal(policy, status); }));
    row.onEdit = std::move(onEdit);
    row.onDelete = std::move(onDelete);
    row.accentColor = InsuranceRenewal::accent(daysLeft, policy.isRenewed());
    return new InsuranceRowCard(std::move(row));
}

QWidget* InsurancePolicyTab::buildHeader() {
    // Returning no header takes the bulk upload away from users who may not edit.
    if (!InsuranceAuthz::canEdit(sessionBusinessId())) {
        return nullptr;
    }
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* bulk =
        new AppSecondaryButton(QStringLiteral("Toplu PDF Yükle"), AppIcons::glyphOrSearch(u"upload_file"),
                               [this]() -> QCoro::Task<> { return bulkUpload(); });
    bulk->setObjectName(QStringLiteral("insuranceBulkUpload"));
    row->addWidget(bulk);
    return bar;
}

// The row's callback drops the returned task, so nobody would see an exception that left this
// coroutine; all of them are caught here. The parameters are by value because the callback's own
// status argument is a reference that may end at the first suspension.
QCoro::Task<> InsurancePolicyTab::setRenewal(InsurancePolicy policy, QString status) {
    QPointer<InsurancePolicyTab> self(this);
    InsurancePolicyController& policies = m_policies;
    try {
        co_await policies.setRenewal(std::move(policy), std::move(status));
    } catch (...) {
        // The tab may have gone while the request ran; the error is then not shown, as there is
        // nothing left to show it on.
        if (self) {
            showApiError(self, std::current_exception(),
                         QStringLiteral("Yenileme durumu güncellenemedi."));
        }
    }
}

// Can be called with no dialog open; the text is then dropped.
void InsurancePolicyTab::setBulkStatus(const QString& text) {
    if (m_bulkStatus) {
        m_bulkStatus->setText(text);
    }
}

QCoro::Task<> InsurancePolicyTab::bulkUpload() {
    // From the first co_await on, members may be used only after self has been tested. The shared
    // pointer keeps the report service alive even if the tab is destroyed.
    QPointer<InsurancePolicyTab> self(this);
    std::shared_ptr<InsuranceReportService> reports = m_reports;
    FileDialogOptions options;
    options.title = QStringLiteral("Poliçe PDF'leri");
    options.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    options.multiple = true;
    const QStringList chosen = co_await FileDialogs::current().openFiles(options);
    // An empty list means nothing was chosen. The tab may also have been left while the file
    // dialog was open.
    if (chosen.isEmpty() || !self) {
        co_return;
    }
    const int count = int(chosen.size());
    ElidedLabel* status = nullptr;
    m_bulkDialog = policyBulkDialog(status);
    m_bulkStatus = status;
    setBulkStatus(QStringLiteral("Yükleniyor 0/%1").arg(count));
    // Without a host the dialog is not shown, but the uploads still run.
    if (DialogHost* host = DialogHost::of(this)) {
        host->show(m_bulkDialog);
    }

    // Results gather in locals and reach the members only at the end. With 5 files, one failing to
    // upload and one unreadable, run ends with 4 entries, and failed and unreadable are 1 each.
    QList<BulkEntry> run;
    int failed = 0;
    int unreadable = 0;
    // k starts at 1 because it is shown to the user, hence the k - 1 index. The loop tests self
    // only for the status text, so the remaining files are still uploaded after the tab has gone.
    for (int k = 1; k <= count; ++k) {
        const QString& chosenPath = chosen[k - 1];
        // A chosen entry may be a plain path or a URL; fromUserInput turns an absolute path into a
        // file URL, so both forms can be handled alike.
        const QUrl location = QUrl::fromUserInput(chosenPath);
        const QString name =
            QFileInfo(location.isLocalFile() ? location.toLocalFile() : chosenPath).fileName();
        // The second of five files reads "2/5: A123.pdf", placed after the name of the current
        // step.
        const QString position = QStringLiteral("%1/%2: %3").arg(k).arg(count).arg(name);
        if (self) {
            self->setBulkStatus(QStringLiteral("Yükleniyor ") + position);
        }
        // The upload needs a path on this machine, so any other location counts as failed and the
        // loop goes on.
        if (!location.isLocalFile()) {
            ++failed;
            continue;
        }
        const QString path = location.toLocalFile();
        // The try block sits inside the loop so that one file's failure does not stop those after
        // it.
        try {
            MediaService media;
            const std::optional<MediaFile> stored =
                co_await media.uploadSingle(name, path, QStringLiteral("BUSINESS"));
            // Without an id there is nothing to attach to a policy, so this counts as a failed
            // upload even though no exception was thrown.
            if (!stored || !stored->id) {
                ++failed;
                continue;
            }
            if (self) {
                self->setBulkStatus(QStringLiteral("PDF okunuyor ") + position);
            }
            const std::optional<Json> parse = co_await reports->parsePolicyPdf(path, name);
            // Unreadable is not failed: the file is already stored, so it still gets an entry,
            // with an empty prefill, and the user types in the fields.
            if (!parse) {
                ++unreadable;
            }
            run.append({*stored->id, name, parse ? policyDraftFromParse(*parse) : Json::object()});
        } catch (const std::exception&) {
            ++failed;
        }
    }

    // Everything below uses members of the tab, so this test has to stay ahead of it.
    if (!self) {
        co_return;
    }
    if (m_bulkDialog) {
        m_bulkDialog->dismiss();
    }
    // Cleared so that a later setBulkStatus does not write to the label of a dismissed dialog.
    m_bulkStatus = nullptr;
    if (failed > 0) {
        showCustomSnackBar(this, QStringLiteral("%1 dosya yüklenemedi.").arg(failed), true);
    }
    if (unreadable > 0) {
        showCustomSnackBar(
            this, QStringLiteral("%1 PDF okunamadı; alanları elle doldurun.").arg(unreadable),
            true);
    }
    if (!run.isEmpty()) {
        m_queue = std::move(run);
        // Counted from m_queue because run has just been moved from. The total then stays fixed
        // while the queue shrinks, which openNext relies on for its numbering.
        m_total = int(m_queue.size());
        openNext();
    }
}

void InsurancePolicyTab::openNext() {
    if (m_queue.isEmpty()) {
        return;
    }
    const BulkEntry entry = m_queue.takeFirst();
    // The entry is already out of the queue here. With a total of 3, the first call leaves 2 and
    // gives k = 1; the last leaves 0 and gives k = 3.
    const int k = m_total - int(m_queue.size());
    showCustomSnackBar(this,
                       QStringLiteral("Poliçe %1/%2: %3").arg(k).arg(m_total).arg(entry.fileName));
    // The file name serves as a first guess at the policy number: "A123.pdf" gives "A123".
    Json values{{"mediaFileId", entry.fileId.toStdString()},
                {"policyNo", insuranceBaseName(entry.fileName).toStdString()},
                {"renewalStatus", "BEKLIYOR"},
                {"paymentStatus", "BEKLIYOR"}};
    // Applied after the starting values, so whatever was read from the PDF wins over the file name
    // and the preset states. Keys absent from the prefill keep their starting value.
    for (const auto& [key, value] : entry.prefill.items()) {
        values[key] = value;
    }
    m_handle->openCreate(values, {{entry.fileId, entry.fileName}});
}

void InsurancePolicyTab::onFormClosed() {
    // Forms opened by hand also end up here. With nothing queued there is no next form, and the
    // list simply stays in view.
    if (m_queue.isEmpty()) {
        return;
    }
    // After the list face is drawn, and only while this tab is there.
    QTimer::singleShot(0, this, [this] { openNext(); });
}

// --- the cheque tab -------------------------------------------------------------

InsuranceChequeCrudPage* makeInsuranceChequePage() {
    // Kept as a pointer so that the lambdas can copy it; they outlive this function, and a
    // reference to the local variable would dangle.
    InsuranceAccountController* accounts = &Registry::global().find<InsuranceAccountController>();
    InsuranceCrudPageSetup<InsuranceCheque> setup;
    setup.fields = chequeFields();
    setup.defaults = Json{{"status", "BEKLIYOR"}};
    setup.entityLabel = QStringLiteral("Çek / Senet");
    setup.newLabel = QStringLiteral("Yeni Çek / Senet");
    setup.searchHint = QStringLiteral("Çek no, banka veya taraf");
    setup.emptyText = QStringLiteral("Kayıt bulunamadı.");
    setup.emptyIcon = AppIcons::glyphOrSearch(u"receipt_long");
    // The party is searched by name through its account id, which is why the accounts are loaded
    // in extraLoad.
    setup.searchMatch = [accounts](const InsuranceCheque& cheque, const QString& query) {
        return policyTextHas(cheque.chequeNo(), query) || policyTextHas(cheque.bankName(), query) ||
               accounts->nameOf(cheque.accountId()).toLower().contains(query);
    };
    setup.rowBuilder = [accounts](const InsuranceCheque& cheque, std::function<void()> onEdit,
                                  std::function<void()> onDelete) -> QWidget* {
        const QString status = cheque.status().value_or(QString());
        InsuranceRowCardContent row;
        row.title = cheque.chequeNo().value_or(QStringLiteral("-")) + QStringLiteral(" · ") +
                    accounts->nameOf(cheque.accountId());
        row.subtitle = cheque.bankName().value_or(QStringLiteral("-")) +
                       QStringLiteral(" · Vade ") + insuranceDayText(cheque.dueDate());
        row.amount = policyMoney(cheque.chequeAmount());
        const std::optional<int> daysLeft = cheque.daysLeft();
        // A settled state replaces the due badge: a collected or dishonoured cheque shows its tag,
        // and any other status falls through to the days left.
        if (status == QStringLiteral("TAHSIL_EDILDI")) {
            row.chips.append(
                policyTag(QStringLiteral("Tahsil Edildi"), policyTeal(), "insuranceCollectedTag"));
        } else if (status == QStringLiteral("KARSILIKSIZ")) {
            row.chips.append(
                policyTag(QStringLiteral("Karşılıksız"), policyRed(), "insuranceDishonouredTag"));
        } else if (QWidget* badge = InsuranceDueBadge::make(daysLeft, false)) {
            row.chips.append(badge);
        }
        row.onEdit = std::move(onEdit);
        row.onDelete = std::move(onDelete);
        // Only a collected cheque gets the fixed teal. A dishonoured one shows the red tag but
        // keeps the accent that follows from its due date.
        row.accentColor = status == QStringLiteral("TAHSIL_EDILDI")
                              ? policyTeal()
                              : InsuranceRenewal::accent(daysLeft, false);
        return new InsuranceRowCard(std::move(row));
    };
    // Party names in the rows, the search and the party choice need the accounts, which the cheque
    // controller does not hold.
    setup.extraLoad = [accounts]() -> QCoro::Task<> { co_await accounts->ensureLoaded(); };
    auto* page = new InsuranceChequeCrudPage(Registry::global().find<InsuranceChequeController>(),
                                             std::move(setup));
    page->setObjectName(QStringLiteral("insuranceChequePage"));
    return page;
}

// --- the page -------------------------------------------------------------------

InsurancePolicyPage::InsurancePolicyPage(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar) {
    setObjectName(QStringLiteral("insurancePolicyPage"));
    m_tabs->setObjectName(QStringLiteral("insurancePolicyTabs"));
    m_tabs->addTab(QStringLiteral("Poliçe Vade Takibi"));
    // "&&": a single one would mark the next letter as a shortcut and hide itself.
    m_tabs->addTab(QStringLiteral("Çek && Senet Portföyü"));
    m_tabs->setExpanding(false);
    // A tab is made afresh each time it comes on screen: its list loads again
    // and a pending bulk queue goes with the tab it belonged to.
    m_pages = new FreshTabPages(m_tabs, [](int index) -> QWidget* {
        // The index follows the order of the addTab calls above: 0 is policies and any other index
        // gives the cheques, so a third tab would need its own branch.
        if (index == 0) {
            return new InsurancePolicyTab;
        }
        return makeInsuranceChequePage();
    });
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Poliçeler & Çekler"), m_pages);
    scaffold->addBarAction(new ThemeToggleButton);
    scaffold->setBottom(m_tabs);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // The tabs were added before m_pages existed, so it could not see the first one become current
    // and has to be asked for it.
    m_pages->showTab(0);
    // The shown tab's cards go a few a turn once the screen is left.
    RecordPage::consentThroughPages(this);
}

// The widget returned is replaced when its tab is shown again, so callers should ask each time and
// not keep the pointer across a tab change.
QWidget* InsurancePolicyPage::current() const {
    return m_pages->current();
}
