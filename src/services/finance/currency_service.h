#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <map>
#include <optional>

// The central bank's selling rate of one currency, in Turkish lira.
struct TcmbRate {
    std::optional<double> forexSelling;
    bool operator==(const TcmbRate&) const = default;
};

using TcmbRates = std::map<QString, TcmbRate>;

// Where the central bank's daily rates document is read: the bank's web server
// (a build setting); tests register their own.
struct CentralBankSettings {
    QString baseUrl;
    static CentralBankSettings fromBuild();
};

// Today's central bank rates, read once per local calendar day and shared by
// every instance. Never fails: a failure gives the last good map, or an empty
// one.
class CurrencyService {
public:
    static constexpr std::chrono::milliseconds kTimeLimit{10000};

    QCoro::Task<TcmbRates> fetchTodayRates();

    // The document's rates; nothing when it is not one (bad XML, a DOCTYPE,
    // a rate that is not a number).
    static std::optional<TcmbRates> readRates(const QByteArray& document);

    // A process starts without a cached day; tests start each case so.
    static void forgetCachedDay();
};
