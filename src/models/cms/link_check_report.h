// The server's report of a site's link scan.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/json.h"

struct LinkCheckFinding {
    QString postTitle;  // empty when missing
    QString url;
    std::optional<QString> message;
    QString httpStatus;  // as sent
    bool isWarning = false;  // status "WARN"; anything else is broken

    // The finding's three lines: title, link, and the message or "HTTP <status>".
    QString text() const;
};

struct LinkCheckReport {
    bool running = false;  // only true counts
    std::optional<QString> checkedAt;  // as sent; none when never scanned
    QString total;
    QString broken;
    QString warnings;
    std::vector<LinkCheckFinding> findings;

    // "Bu site için henüz tarama yapılmadı." or the time and the counts.
    QString summary() const;

    // Throws JsonError for an answer that is not an object.
    static LinkCheckReport fromJson(const Json& json);
};
