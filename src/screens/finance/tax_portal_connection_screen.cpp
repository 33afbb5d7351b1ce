/*
 * Manages the connections to the two tax services: it shows their state, lets a global
 * administrator connect or disconnect them, and offers the queries that need a connection. load()
 * reads both states from the application server, and rebuild() draws the cards from the members
 * that hold the latest answers. The other coroutines follow one pattern: wait for the server,
 * check the MountGuard, store the answer, then rebuild or load again. Errors are raised as
 * exceptions and caught in the method the user started, which adds its own fallback text.
 */
#include "screens/finance/tax_portal_connection_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <memory>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/date_range_picker_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/finance/finance_glyphs.h"
#include "widgets/finance/tax_portal_connect_dialog.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

namespace {

const QColor kPortalConnectedGreen(0x69, 0xFF, 0x47);
const QColor kPortalDisconnectedAmber(0xFF, 0xCB, 0x6B);
// 2,592,000 seconds divided by 86,400 per day makes 30 days. In microseconds that is
// 2,592,000,000,000, far beyond 32 bits, so the multiplication has to be done in int64_t from the
// start.
constexpr int64_t kPortalRangeMicros = int64_t(2'592'000) * 1'000'000;

// One request to the application server; any status but 200 is raised.
QCoro::Task<HResponse> portalCall(QByteArray method, QString path) {
    // The client is a local of the coroutine, so it stays alive across the wait and is destroyed
    // once the answer has been handled.
    HClient client(Registry::global().find<SessionContext>());
    std::optional<HTimeLimit> limit;
    HResponse answer;
    if (method == "GET") {
        answer = co_await client.get(path, limit);
    } else if (method == "DELETE") {
        HttpHeaders headers;
        answer = co_await client.del(path, headers, limit);
    } else {
        // Reached for each method other than GET and DELETE, so a new verb would be sent as a POST
        // unless it gets its own branch. The POST carries no body; connectTo() has one to send and
        // therefore does not use this helper.
        std::optional<Json> noBody;
        answer = co_await client.post(path, noBody, limit);
    }
    // Other success codes count as failures too: a 204, for example, is raised like a 500. A
    // caller that gets an answer back can go straight to its body.
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return answer;
}

// Without a name the label keeps an empty object name. The text may take two lines unless the
// caller asks for another number.
ElidedLabel* portalLabel(const QString& text, const AppTextStyle& style, const char* name = nullptr,
                   int lines = 2) {
    auto* shown = new ElidedLabel(text, style, lines);
    if (name) {
        shown->setObjectName(QString::fromLatin1(name));
    }
    return shown;
}

// Forms the object names that tell the two cards apart: the portal path with "Card" gives
// "portalCard", and any other path gives "taxOfficeCard".
QString pathName(const QString& path, const char* suffix) {
    return (path == TaxPortalConnectionScreen::kPortalPath ? QStringLiteral("portal")
                                                           : QStringLiteral("taxOffice")) +
           QString::fromLatin1(suffix);
}

}  // namespace

TaxPortalConnectionScreen::TaxPortalConnectionScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taxPortalConnectionScreen"));
    // Read once, when the screen is created. The session is optional here, and without one
    // m_isAdmin keeps its initial value.
    if (const auto* session = Registry::global().tryFind<SessionContext>()) {
        m_isAdmin = session->permissions().isGlobalAdmin();
    }
    // The end is fixed first and the start derived from it, so both come from the same moment and
    // lie exactly 30 days apart.
    m_rangeEnd = DateTime::now();
    m_rangeStart = m_rangeEnd.addMicroseconds(-kPortalRangeMicros);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 8, 16, 24);
    columnLayout->setSpacing(10);
    m_progress = new LinearProgressBar(3);
    m_progress->setObjectName(QStringLiteral("portalProgress"));
    columnLayout->addWidget(m_progress);
    // The cards have a layout of their own, so rebuild() can clear it without removing the
    // progress bar above or the stretch below.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(10);
    columnLayout->addLayout(m_cards);
    columnLayout->addStretch(1);
    auto* scroll = makeTransparentScroll(suitableWidthColumn(column));
    PullToRefresh* pull = PullToRefresh::attach(scroll, [this] { return m_loading; });
    connect(pull, &PullToRefresh::refreshRequested, this, [this] { load(); });

    auto* scaffold = new AppScreenScaffold(QStringLiteral("GİB / İVD Bağlantıları"), scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // Draws the cards before any answer has arrived. A status that is not there yet counts as not
    // connected, so the screen has its content at once and load() corrects it.
    rebuild();
    load();
}

// Only a real boolean true counts. A missing status, a body that is no object, and values such as
// "true" or 1 all give false. The type is tested before get<bool>(), which throws on a value of
// another type.
bool TaxPortalConnectionScreen::isConnected(const std::optional<Json>& status) {
    if (!status || !status->is_object()) {
        return false;
    }
    const auto connected = status->find("connected");
    return connected != status->end() && connected->is_boolean() && connected->get<bool>();
}

QString TaxPortalConnectionScreen::debtText(const Json& debt) {
    const auto hasDebt = debt.is_object() ? debt.find("hasDebt") : debt.end();
    // The object test comes first, so the iterator is not read when there is nothing behind it. An
    // absent or null field means that the state is unknown, which is kept apart from having no
    // debt.
    if (!debt.is_object() || hasDebt == debt.end() || hasDebt->is_null()) {
        return QStringLiteral("Borç durumu belirlenemedi.");
    }
    if (hasDebt->is_boolean() && hasDebt->get<bool>()) {
        return QStringLiteral("Vergi borcu VAR.");
    }
    return QStringLiteral("Vergi borcu yok.");
}

// A numeric amount is formatted as money; one sent as text, or not at all, goes through
// JsonQt::shownText without being parsed.
QString TaxPortalConnectionScreen::portalAmountText(const Json& invoice) {
    const auto amount = invoice.is_object() ? invoice.find("amount") : invoice.end();
    if (amount != invoice.end() && amount->is_number()) {
        return TurkishFormat::moneyOrPlain(amount->get<double>());
    }
    return JsonQt::shownText(invoice, "amount");
}

// The first ten characters of an ISO 8601 text are the day: "2024-03-05T14:30:00" becomes
// "2024-03-05". rangeList() sends the ends of the range in this form.
QString TaxPortalConnectionScreen::dayOf(const DateTime& moment) {
    return moment.toIso8601().left(10);
}

// Also serves as the follow-up to connecting and disconnecting, so the cards show what the server
// reports and not what the screen assumes.
QCoro::Task<> TaxPortalConnectionScreen::load() {
    MountGuard guard(this);
    m_loading = true;
    m_progress->setVisible(true);
    try {
        QByteArray get("GET");
        QString portalPath = QStringLiteral("/gib-portal/status");
        const HResponse portal = co_await portalCall(get, portalPath);
        QString officePath = QStringLiteral("/ivd/status");
        // Asked after the first answer has arrived, and nothing is stored until both are there. If
        // either request fails, the cards keep the states they had.
        const HResponse office = co_await portalCall(get, officePath);
        if (!guard) {
            co_return;
        }
        m_portal = portal.json();
        m_taxOffice = office.json();
        // An earlier debt answer may belong to a connection that has been changed since, so it is
        // dropped and the user has to ask again.
        m_debt.reset();
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Bağlantı durumu alınamadı."));
        }
    }
    // Runs after a success and after a failure alike; otherwise the progress bar would stay
    // visible once a request had failed.
    if (guard) {
        m_loading = false;
        rebuild();
    }
}

void TaxPortalConnectionScreen::rebuild() {
    m_progress->setVisible(m_loading);
    clearLayout(m_cards);
    m_cards->addWidget(connectionCard(
        kPortalPath, m_portal, QStringLiteral("Fatura senkronu ve vergi levhası otomatik doldurma için."),
        QStringLiteral("GİB e-Arşiv Portal"), nullptr));
    // The invoice queries go through the portal connection, so their card appears only while the
    // portal is connected, placed directly below it.
    if (isConnected(m_portal)) {
        m_cards->addWidget(portalInvoicesCard());
    }
    // The debt block is created only for a connected tax office. Otherwise the card gets a null
    // pointer and leaves that part out.
    m_cards->addWidget(connectionCard(kTaxOfficePath, m_taxOffice,
                                      QStringLiteral("Vergi borcu durumu sorgulama."),
                                      QStringLiteral("İnteraktif Vergi Dairesi (İVD)"),
                                      isConnected(m_taxOffice) ? debtBlock() : nullptr));
}

// Draws either connection; path tells them apart and is also the address used for connecting and
// disconnecting. A given extra widget is placed in the card's layout and so becomes part of the
// card.
QWidget* TaxPortalConnectionScreen::connectionCard(const QString& path,
                                                   const std::optional<Json>& status,
                                                   const QString& description, const QString& title,
                                                   QWidget* extra) {
    const bool connected = isConnected(status);
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->addWidget(portalLabel(title, AppTextStyles::cardTitle(), nullptr, 1), 1);
    head->addWidget(portalLabel(connected ? QStringLiteral("Bağlı") : QStringLiteral("Bağlı değil"),
                          AppTextStyles::bodySm(), nullptr, 1));
    // Index 1 is the state label, as the title was added before it. Putting another widget between
    // them would give the name to the wrong one.
    head->itemAt(1)->widget()->setObjectName(pathName(path, "State"));
    lines->addLayout(head);
    lines->addWidget(portalLabel(description, AppTextStyles::caption()));
    // isConnected() returned true, so the status is known to hold an object and can be
    // dereferenced in this block.
    if (connected) {
        const QString user = JsonQt::shownText(*status, "userId");
        lines->addWidget(portalLabel(QStringLiteral("Kullanıcı: ") + (user.isEmpty() ? u"-"_qs : user),
                               AppTextStyles::bodySm(), "portalUserLine", 1));
        // contains() has to come first: reading an absent key through a const Json is undefined,
        // not an empty result.
        if (status->contains("connectedAt") && !(*status)["connectedAt"].is_null()) {
            lines->addWidget(
                portalLabel(QStringLiteral("Bağlanma: ") +
                                TurkishFormat::isoText(JsonQt::shownText(*status, "connectedAt")),
                            AppTextStyles::bodySm(), "portalConnectedAtLine", 1));
        }
    }
    if (extra) {
        lines->addWidget(extra);
    }
    if (m_isAdmin) {
        auto* actions = new QHBoxLayout;
        // Connecting and connecting again run the same method and differ only in the caption. The
        // path and title are copied into the callback, since the parameters are references that
        // end with this call.
        auto* connectButton = new AppPrimaryButton(
            connected ? QStringLiteral("Yeniden Bağlan") : QStringLiteral("Bağlan"), std::nullopt,
            [this, path, title] { return connectTo(path, title); });
        connectButton->setObjectName(pathName(path, "ConnectButton"));
        actions->addWidget(connectButton);
        if (connected) {
            auto* cut = new AppDangerButton(
                QStringLiteral("Kes"), std::nullopt,
                [this, path, title] { return disconnectFrom(path, title); });
            cut->setObjectName(pathName(path, "DisconnectButton"));
            actions->addWidget(cut);
        }
        actions->addStretch(1);
        lines->addLayout(actions);
    } else {
        // The temporary byte array lives until the end of this full statement, and portalLabel()
        // copies the name into a QString before that. Keeping the pointer in a variable first
        // would leave it dangling.
        lines->addWidget(portalLabel(QStringLiteral("Bağlantıyı yalnızca sistem yöneticisi değiştirebilir."),
                               AppTextStyles::caption(), pathName(path, "AdminOnly").toLatin1().constData()));
    }
    AppCardOptions options;
    options.accent = connected ? kPortalConnectedGreen : kPortalDisconnectedAmber;
    auto* card = new AppCard(body, options);
    card->setObjectName(pathName(path, "Card"));
    return card;
}

// Built from the range, the last import count and the outgoing invoices held in members, so what a
// query brought back is still shown when another action rebuilds the cards.
QWidget* TaxPortalConnectionScreen::portalInvoicesCard() {
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    lines->addWidget(portalLabel(QStringLiteral("Portal Faturaları (seçili işletme)"),
                           AppTextStyles::cardTitle(), nullptr, 1));
    // The caption is fixed when the button is built, which is why pickRange() has to rebuild after
    // changing the range.
    auto* range = new AppSecondaryButton(
        TurkishFormat::date(m_rangeStart) + u" → " + TurkishFormat::date(m_rangeEnd),
        FinanceGlyphs::kDateRange, [this] { return pickRange(); });
    range->setObjectName(QStringLiteral("portalRangeButton"));
    lines->addWidget(range, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    auto* list = new AppSecondaryButton(QStringLiteral("Giden Faturaları Listele"), std::nullopt,
                                        [this] { return listOutgoing(); });
    list->setObjectName(QStringLiteral("portalListButton"));
    buttons->addWidget(list);
    auto* import = new AppPrimaryButton(QStringLiteral("Gelenleri Gider Olarak Aktar"),
                                        std::nullopt, [this] { return importIncoming(); });
    import->setObjectName(QStringLiteral("portalImportButton"));
    buttons->addWidget(import);
    buttons->addStretch(1);
    lines->addLayout(buttons);
    // Tests whether there was an import, not whether it brought anything: after one with no new
    // invoices the line appears with 0.
    if (m_lastImport) {
        lines->addWidget(portalLabel(QStringLiteral("Son aktarım: %1 kayıt").arg(*m_lastImport),
                               AppTextStyles::bodySm(), "portalLastImport", 1));
    }
    for (const Json& invoice : m_outgoing) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("portalInvoiceRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        const QString name = JsonQt::shownText(invoice, "counterpartyName");
        // The dash stands for an absent field only. A name that was sent but is empty stays empty.
        texts->addWidget(portalLabel(name.isEmpty() && !invoice.contains("counterpartyName") ? u"-"_qs
                                                                                        : name,
                               AppTextStyles::bodyMd(), "portalInvoiceTitle", 1));
        texts->addWidget(portalLabel(TurkishFormat::isoText(JsonQt::shownText(invoice, "date")) +
                                         u"  •  ETTN " + JsonQt::shownText(invoice, "ettn"),
                                     AppTextStyles::caption(), "portalInvoiceSubtitle", 1));
        line->addLayout(texts, 1);
        line->addWidget(portalLabel(portalAmountText(invoice), AppTextStyles::bodyMd(),
                                    "portalInvoiceAmount", 1));
        lines->addWidget(row);
    }
    auto* card = new AppCard(body);
    card->setObjectName(QStringLiteral("portalInvoicesCard"));
    return card;
}

// The debt is asked for on a button press and not by load(). The result line is present only once
// loadDebt() has stored an answer.
QWidget* TaxPortalConnectionScreen::debtBlock() {
    auto* block = new QWidget;
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 4, 0, 0);
    auto* ask = new AppSecondaryButton(QStringLiteral("Borç Durumunu Sorgula"), std::nullopt,
                                       [this] { return loadDebt(); });
    ask->setObjectName(QStringLiteral("debtQueryButton"));
    lines->addWidget(ask, 0, Qt::AlignLeft);
    if (m_debt) {
        lines->addWidget(portalLabel(debtText(*m_debt), AppTextStyles::bodyMd(), "debtLine", 1));
    }
    return block;
}

// The path and title are taken by value, because load() at the end rebuilds the cards and destroys
// the button whose callback passed them in.
QCoro::Task<> TaxPortalConnectionScreen::connectTo(QString path, QString title) {
    MountGuard guard(this);
    auto* dialog = new TaxPortalConnectDialog(title + u" — Bağlan");
    // Taken as the dialog closes, however it closes, so no field keeps them.
    auto typed = std::make_shared<TaxPortalConnectDialog::Credentials>();
    // Runs while the dialog still exists and moves its fields into the shared struct, which this
    // coroutine reads after the wait.
    QObject::connect(dialog, &OverlayDialog::dismissed, dialog,
                     [typed, dialog](const QVariant&) { *typed = dialog->takeCredentials(); });
    QWidget* context = this;
    const QVariant answer = co_await DialogHost::open(context, dialog);
    // Both fields are required, and the values are not trimmed. Whatever was typed is wiped on
    // this path as well, as the dialog hands it over even when it is cancelled.
    if (!guard || !answer.toBool() || typed->userId.isEmpty() || typed->password.isEmpty()) {
        typed->wipe();
        co_return;
    }
    try {
        HClient client(Registry::global().find<SessionContext>());
        std::optional<Json> body =
            Json{{"userId", typed->userId.toStdString()}, {"password", typed->password.toStdString()}};
        // The request body has its own copy by now, so the typed one is wiped before the wait
        // begins instead of being held until the server answers.
        typed->wipe();
        std::optional<HTimeLimit> limit;
        QString sentTo = path;
        const HResponse sent = co_await client.post(sentTo, body, limit);
        (*body)["password"] = std::string();
        body.reset();
        // The same rule as in portalCall(): any status but 200 becomes an exception and ends in
        // the handler below.
        if (sent.statusCode != 200) {
            throw apiExceptionFromResponse(sent);
        }
        if (!guard) {
            co_return;
        }
        showSnackBar(this, QStringLiteral("Bağlantı kuruldu"));
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Bağlantı kurulamadı."));
        }
        // Nothing is reloaded after a failure, so the cards stay as they were and the user can try
        // again.
        co_return;
    }
    co_await load();
}

// Asks for confirmation in a dialog, then sends a DELETE to the same path that connecting posts
// to.
QCoro::Task<> TaxPortalConnectionScreen::disconnectFrom(QString path, QString title) {
    MountGuard guard(this);
    auto* dialog = new AdminDialog(title + u" bağlantısını kes", 420);
    dialog->setObjectName(QStringLiteral("taxPortalDisconnectDialog"));
    dialog->content()->addWidget(portalLabel(
        QStringLiteral("Kayıtlı kimlik bilgileri silinecek. Emin misiniz?"), AppTextStyles::bodyMd()));
    // The two buttons dismiss the dialog with false and true, and that value is tested after the
    // wait. An answer that does not convert to true counts as a refusal.
    auto* cancel = new AppSecondaryButton(QStringLiteral("Vazgeç"), std::nullopt,
                                          [dialog] { dialog->dismiss(false); });
    cancel->setObjectName(QStringLiteral("disconnectCancelButton"));
    dialog->actions()->addWidget(cancel);
    auto* confirm = new AppDangerButton(QStringLiteral("Bağlantıyı Kes"), std::nullopt,
                                        [dialog] { dialog->dismiss(true); });
    confirm->setObjectName(QStringLiteral("disconnectConfirmButton"));
    dialog->actions()->addWidget(confirm);
    QWidget* context = this;
    const QVariant answer = co_await DialogHost::open(context, dialog);
    if (!guard || !answer.toBool()) {
        co_return;
    }
    try {
        QByteArray method("DELETE");
        co_await portalCall(method, path);
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Bağlantı kesilemedi."));
        }
        co_return;
    }
    // The request was another wait, so the guard is tested again before the new state is read from
    // the server.
    if (guard) {
        co_await load();
    }
}

// Changes the range without sending a request. The invoices are queried for the new days when the
// user next presses one of the two buttons.
QCoro::Task<> TaxPortalConnectionScreen::pickRange() {
    MountGuard guard(this);
    DateRange initial{m_rangeStart.toQDateTime().date(), m_rangeEnd.toQDateTime().date()};
    QDate first(2020, 1, 1);
    // Today is the last day that can be chosen, and it is worked out at each opening, so a screen
    // left open overnight moves on with the calendar.
    QDate last = DateTime::now().toQDateTime().date();
    QWidget* context = this;
    const std::optional<DateRange> picked =
        co_await DateRangePickerDialog::pick(context, initial, first, last);
    if (!guard || !picked) {
        co_return;
    }
    // The times of day have no effect on the queries, since rangeList() sends just the day of each
    // end.
    m_rangeStart = DateTime::local(picked->start.year(), picked->start.month(), picked->start.day());
    m_rangeEnd = DateTime::local(picked->end.year(), picked->end.month(), picked->end.day());
    rebuild();
}

// Shared by the listing and the import, which differ in method and address. For a range from 5
// March to 4 April 2024 it sends startDate as 2024-03-05 and endDate as 2024-04-04.
QCoro::Task<Json> TaxPortalConnectionScreen::rangeList(QByteArray method, QString base) const {
    QString path = ApiPath(base)
                       .query(QStringLiteral("startDate"), dayOf(m_rangeStart))
                       .query(QStringLiteral("endDate"), dayOf(m_rangeEnd))
                       .toString();
    const HResponse answer = co_await portalCall(method, path);
    Json list = answer.json();
    // Both callers work with the answer as a list, so another kind of body is turned into an
    // exception and ends in their error message.
    if (!list.is_array()) {
        throw std::runtime_error("not a list");
    }
    co_return list;
}

// Replaces the earlier rows completely; the lists of two queries are not joined. After a failure
// the old rows stay.
QCoro::Task<> TaxPortalConnectionScreen::listOutgoing() {
    MountGuard guard(this);
    try {
        QByteArray method("GET");
        QString base = QStringLiteral("/invoice/gib-portal-outgoing");
        const Json list = co_await rangeList(method, base);
        if (!guard) {
            co_return;
        }
        m_outgoing.assign(list.begin(), list.end());
        rebuild();
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Giden faturalar alınamadı."));
        }
    }
}

QCoro::Task<> TaxPortalConnectionScreen::importIncoming() {
    MountGuard guard(this);
    try {
        QByteArray method("POST");
        QString base = QStringLiteral("/invoice/gib-portal-import-expenses");
        const Json list = co_await rangeList(method, base);
        if (!guard) {
            co_return;
        }
        // The import count is the length of the returned list. The entries themselves are not
        // kept, so no rows are drawn for them.
        const int count = int(list.size());
        m_lastImport = count;
        showSnackBar(this, count == 0
                               ? QStringLiteral("Yeni gelen fatura yok")
                               : QStringLiteral("%1 gelen fatura gider olarak aktarıldı").arg(count));
        rebuild();
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(),
                         QStringLiteral("Gelen faturalar aktarılamadı."));
        }
    }
}

// Keeps the answer as it came. debtText() interprets it when the block is drawn, so a body it
// cannot read shows as an undetermined state and not as an error.
QCoro::Task<> TaxPortalConnectionScreen::loadDebt() {
    MountGuard guard(this);
    try {
        QByteArray method("GET");
        QString path = QStringLiteral("/ivd/debt-status");
        const HResponse answer = co_await portalCall(method, path);
        // Parsed before the guard is tested and within the try block, so a body that is not valid
        // JSON leads to the error message and an earlier m_debt stays unchanged.
        Json debt = answer.json();
        if (!guard) {
            co_return;
        }
        m_debt = std::move(debt);
        rebuild();
    } catch (...) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("Borç durumu alınamadı."));
        }
    }
}
