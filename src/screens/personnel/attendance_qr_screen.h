#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

#include "util/date_time.h"

class AppCard;
class AppPrimaryButton;
class AppSecondaryButton;
class ClockTimer;
class ElidedLabel;
class QrCodeView;
class SessionContext;

// "QR ile Giriş / Çıkış": staff scan the code an authorised person shows and
// punch in or out with their own account; the authorised person's card shows
// short-lived tokens, each replaced shortly before it expires while the
// screen is open.
class AttendanceQrScreen : public QWidget {
    Q_OBJECT

public:
    explicit AttendanceQrScreen(QWidget* parent = nullptr);

    // When the next token is asked for: 30 s without an expiry, else 10 s
    // before it, never sooner than 5 s from now.
    static std::chrono::milliseconds refreshDelay(const std::optional<DateTime>& expiry,
                                                  const DateTime& now);

    bool canGenerate() const;
    const std::optional<QString>& token() const { return m_token; }
    bool isBusy() const { return m_busy; }
    ClockTimer* refreshTimer() const { return m_refresh; }
    AppCard* authorisedCard() const { return m_authorisedCard; }
    QrCodeView* code() const { return m_code; }
    ElidedLabel* validity() const { return m_validity; }
    AppPrimaryButton* generateButton() const { return m_generate; }
    AppSecondaryButton* stopButton() const { return m_stop; }

    QCoro::Task<> generate();
    void stop();
    QCoro::Task<> scan();

private:
    void rebuild();

    SessionContext& m_session;
    ClockTimer* m_refresh;
    AppCard* m_authorisedCard = nullptr;
    AppPrimaryButton* m_generate = nullptr;
    QrCodeView* m_code = nullptr;
    ElidedLabel* m_validity = nullptr;
    AppSecondaryButton* m_stop = nullptr;
    std::optional<QString> m_token;
    std::optional<DateTime> m_expiry;
    bool m_busy = false;
};
