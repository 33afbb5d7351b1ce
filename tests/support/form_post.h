#pragma once

#include <QCoroTask>
#include <QString>

#include "util/http/form_url_encoding.h"
#include "util/json.h"

// An identity server's answer as a test reads it.
struct FormAnswer {
    int status = 0;
    QByteArray body;
    Json json() const { return Json::parse(body.begin(), body.end(), nullptr, false); }
};

// POSTs `fields` form-encoded to `url`, as the session does at the token and
// logout endpoints.
QCoro::Task<FormAnswer> postForm(QString url, FormFields fields);
