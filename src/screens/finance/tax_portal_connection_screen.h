#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

class LinearProgressBar;
class QVBoxLayout;

// "GİB / İVD Bağlantıları": the connections the application server keeps for
// the selected business to the e-Archive portal and the interactive tax
// office, the portal's invoices of a date range, the import of incoming
// invoices as expenses and the tax debt query. Only administrators connect
// or disconnect; the credentials pass through the connect dialog once and are
// kept nowhere.
class TaxPortalConnectionScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QString kPortalPath = QStringLiteral("/gib-portal/connection");
    static inline const QString kTaxOfficePath = QStringLiteral("/ivd/connection");

    explicit TaxPortalConnectionScreen(QWidget* parent = nullptr);

    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    QCoro::Task<> connectTo(QString path, QString title);
    QCoro::Task<> disconnectFrom(QString path, QString title);
    QCoro::Task<> pickRange();
    QCoro::Task<> listOutgoing();
    QCoro::Task<> importIncoming();
    QCoro::Task<> loadDebt();

    // The line a debt answer gives.
    static QString debtText(const Json& debt);
    // "connected" is true and nothing else.
    static bool isConnected(const std::optional<Json>& status);

private:
    void rebuild();
    QWidget* connectionCard(const QString& path, const std::optional<Json>& status,
                            const QString& description, const QString& title, QWidget* extra);
    QWidget* portalInvoicesCard();
    QWidget* debtBlock();
    static QString dayOf(const DateTime& moment);
    // A portal invoice's amount as money; a text amount as the portal wrote it.
    static QString portalAmountText(const Json& invoice);
    // The list answered at `base` for the range; raises any other answer.
    QCoro::Task<Json> rangeList(QByteArray method, QString base) const;

    bool m_isAdmin = false;
    std::optional<Json> m_portal;
    std::optional<Json> m_taxOffice;
    std::optional<Json> m_debt;
    bool m_loading = false;
    DateTime m_rangeStart;
    DateTime m_rangeEnd;
    std::vector<Json> m_outgoing;
    std::optional<int> m_lastImport;

    LinearProgressBar* m_progress;
    QVBoxLayout* m_cards;
};
