/*
 * Serves both sides of attendance by QR code: staff scan a code and record an entry or exit, while
 * authorised users show a code that renews itself. generate() fetches a token, stores it with its
 * expiry and starts a one-shot timer that calls generate() again, until stop() or a failure ends
 * the chain. scan() waits for the scanner page, then for a dialog asking the kind of record, and
 * sends both answers. rebuild() derives what is visible from the token, the expiry, the busy flag
 * and the user's role.
 */
#include "screens/personnel/attendance_qr_screen.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "config/app_modules.h"
#include "config/app_text_styles.h"
#include "screens/sales/barcode_scanner_screen.h"
#include "services/personnel/attendance_qr_service.h"
#include "util/business_role_authz.h"
#include "util/clock_timer.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_success_button.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/qr_code_view.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr char32_t kQrCode = 0xEF6B;
constexpr char32_t kQrCodeScanner = 0xF206;

// The renewal interval when the service names no expiry.
constexpr std::chrono::milliseconds kWithoutExpiry{30'000};
// How long before its expiry a code is renewed, so that a fresh one is on show before the old one
// lapses.
constexpr std::chrono::milliseconds kBeforeExpiry{10'000};
// The lower bound of the delay; it keeps a short or past expiry from causing requests back to
// back.
constexpr std::chrono::milliseconds kShortest{5'000};

// Hands back the card and, through `column`, the layout inside it, to which the caller adds its
// rows. Whatever pointer was passed in is overwritten.
AppCard* qrScreenCard(const QString& heading, QVBoxLayout*& column) {
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new ElidedLabel(heading, AppTextStyles::cardTitle(), 1));
    return new AppCard(content);
}

}  // namespace

AttendanceQrScreen::AttendanceQrScreen(QWidget* parent)
    : QWidget(parent)
    , m_session(Registry::global().find<SessionContext>())
    , m_refresh(new ClockTimer(this)) {
    setObjectName(QStringLiteral("attendanceQrScreen"));
    // Each answer brings its own expiry, so the delay is set anew every time; a repeating timer
    // could also fire while a request is still pending.
    m_refresh->setSingleShot(true);
    connect(m_refresh, &ClockTimer::timeout, this, [this] { generate(); });

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(16, 12, 16, 24);
    cards->setSpacing(12);

    QVBoxLayout* staff = nullptr;
    AppCard* staffCard = qrScreenCard(QStringLiteral("Personel"), staff);
    staffCard->setObjectName(QStringLiteral("qrStaffCard"));
    staff->addWidget(new ElidedLabel(
        QStringLiteral("Yetkilinin ekranındaki QR kodunu okutarak kendi hesabınızla giriş veya "
                       "çıkış kaydı açın."),
        AppTextStyles::bodyMd(), 0));
    // Returns the task to the button, whereas the callback for showing the code starts generate()
    // and lets its task go.
    auto* scanButton = new AppPrimaryButton(QStringLiteral("QR Okut"), kQrCodeScanner,
                                            [this]() -> QCoro::Task<> { return scan(); });
    scanButton->setObjectName(QStringLiteral("qrScan"));
    staff->addWidget(scanButton, 0, Qt::AlignLeft);
    cards->addWidget(staffCard);

    QVBoxLayout* authorised = nullptr;
    // Built for everyone; rebuild() decides whether it is visible.
    m_authorisedCard = qrScreenCard(QStringLiteral("Yetkili"), authorised);
    m_authorisedCard->setObjectName(QStringLiteral("qrAuthorisedCard"));
    m_generate = new AppPrimaryButton(QStringLiteral("QR Göster"), kQrCode, [this] { generate(); });
    m_generate->setObjectName(QStringLiteral("qrGenerate"));
    authorised->addWidget(m_generate, 0, Qt::AlignLeft);
    m_code = new QrCodeView;
    authorised->addWidget(m_code, 0, Qt::AlignHCenter);
    m_validity = new ElidedLabel(QString(), AppTextStyles::bodySm(), 1);
    m_validity->setObjectName(QStringLiteral("qrValidity"));
    authorised->addWidget(m_validity, 0, Qt::AlignHCenter);
    m_stop = new AppSecondaryButton(QStringLiteral("Durdur"), std::nullopt, [this] { stop(); });
    m_stop->setObjectName(QStringLiteral("qrStop"));
    authorised->addWidget(m_stop, 0, Qt::AlignHCenter);
    cards->addWidget(m_authorisedCard);
    cards->addStretch(1);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("QR ile Giriş / Çıkış"),
                                           makeTransparentScroll(suitableWidthColumn(content)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // Comes after all the widgets exist, since it sets the card, both buttons, the code and the
    // validity line.
    rebuild();
}

// Depends only on its arguments. An expiry 60 s ahead gives 60,000 - 10,000 = 50,000 ms; one 12 s
// ahead gives 2,000, raised to 5,000. An expiry already past gives a negative difference and also
// ends at 5,000.
std::chrono::milliseconds AttendanceQrScreen::refreshDelay(const std::optional<DateTime>& expiry,
                                                           const DateTime& now) {
    if (!expiry) {
        return kWithoutExpiry;
    }
    const std::chrono::milliseconds untilExpiry{
        (expiry->microsecondsSinceEpoch() - now.microsecondsSinceEpoch()) / 1000};
    return std::max(untilExpiry - kBeforeExpiry, kShortest);
}

// Asked again at each rebuild(), so the card follows the business selected and the role held at
// that moment.
bool AttendanceQrScreen::canGenerate() const {
    return BusinessRoleAuthz::hasRole(AppModules::kPdksManager,
                                      m_session.selectedBusinessId().value_or(QString()),
                                      {QStringLiteral("Admin"), QStringLiteral("Editor")});
}

// Called by the button and by the timer alike. The busy flag covers the request, and during a
// renewal the old code stays visible because the token is replaced only when the answer is in.
QCoro::Task<> AttendanceQrScreen::generate() {
    MountGuard guard(this);
    m_busy = true;
    rebuild();
    try {
        AttendanceQrService service(m_session);
        AttendanceQrToken answer = co_await service.generate();
        if (!guard) {
            co_return;
        }
        m_token = answer.id;
        m_expiry = answer.expiresAt;
        rebuild();
        // The delay is measured from the moment the answer is in, so the time the request took
        // does not push the renewal past its lead.
        m_refresh->start(refreshDelay(m_expiry, DateTime::now()));
    } catch (const std::exception&) {
        if (!guard) {
            co_return;
        }
        // A failed refresh ends the rotation; the code shown stays.
        m_refresh->stop();
        showApiError(this, std::current_exception(), QStringLiteral("QR üretilemedi."));
    }
    // Reached after success and failure alike, so a failed first attempt leaves the button usable
    // again. After a failed renewal the token is still set, and the stop button leads back to it.
    m_busy = false;
    rebuild();
}

void AttendanceQrScreen::stop() {
    // Clearing the token alone would not be enough: the next timeout would fetch and show a new
    // code.
    m_refresh->stop();
    m_token.reset();
    m_expiry.reset();
    rebuild();
}

QCoro::Task<> AttendanceQrScreen::scan() {
    // Checked before the scanner is created, as without a navigator there is nowhere to push it.
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    MountGuard guard(this);
    auto* route = new AppPageRoute(new BarcodeScannerScreen);
    const QVariant scanned = co_await navigator->push(route);
    const QString text = scanned.toString();
    // A scanner left without a result gives an empty text, and no dialog follows.
    if (!guard || text.isEmpty()) {
        co_return;
    }
    auto* dialog = new AlertDialog(QStringLiteral("Kayıt türü"), new QWidget);
    dialog->setObjectName(QStringLiteral("qrLogTypeDialog"));
    QPushButton* cancel = AlertDialog::textButton(QStringLiteral("Vazgeç"));
    cancel->setObjectName(QStringLiteral("qrLogCancel"));
    dialog->addAction(cancel);
    // The design system's raised buttons take their action themselves.
    auto* in = new AppSuccessButton(QStringLiteral("Giriş"), std::nullopt,
                                    [dialog] { dialog->dismiss(QStringLiteral("IN")); });
    in->setObjectName(QStringLiteral("qrLogIn"));
    dialog->addButton(in);
    auto* out = new AppDangerButton(QStringLiteral("Çıkış"), std::nullopt,
                                    [dialog] { dialog->dismiss(QStringLiteral("OUT")); });
    out->setObjectName(QStringLiteral("qrLogOut"));
    dialog->addButton(out);
    const QVariant chosen = co_await DialogHost::open(this, dialog);
    const QString logType = chosen.toString();
    // A dialog closed without either value gives an empty text, and nothing is sent.
    if (!guard || logType.isEmpty()) {
        co_return;
    }
    try {
        AttendanceQrService service(m_session);
        co_await service.scan(text, logType);
        // The guard decides only about the message; once sent, the record does not depend on the
        // page staying open.
        if (guard) {
            showCustomSnackBar(this, logType == u"IN" ? QStringLiteral("Giriş kaydedildi")
                                                      : QStringLiteral("Çıkış kaydedildi"));
        }
    } catch (const std::exception&) {
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("QR okutma başarısız."));
        }
    }
}

// Keeps the widgets and only resets their state. Without a token the user sees the generate
// button; with one, the code and the stop button take its place.
void AttendanceQrScreen::rebuild() {
    m_authorisedCard->setVisible(canGenerate());
    m_generate->setVisible(!m_token);
    m_generate->setText(m_busy ? QStringLiteral("Üretiliyor…") : QStringLiteral("QR Göster"));
    m_generate->setEnabled(!m_busy);
    m_code->setVisible(m_token.has_value());
    // Without a token the text is emptied too, so the hidden view does not hold on to the last
    // code.
    m_code->setText(m_token.value_or(QString()));
    // A token without an expiry is shown without this line; the text then keeps its old value,
    // which nobody sees.
    m_validity->setVisible(m_token && m_expiry);
    if (m_expiry) {
        // Shown in local time to the second, for example 14:05:09.
        m_validity->setText(u"Geçerlilik: "_qs +
                            m_expiry->toLocal().toQDateTime().toString(u"HH:mm:ss"_qs) +
                            u" (otomatik yenilenir)"_qs);
    }
    m_stop->setVisible(m_token.has_value());
}
