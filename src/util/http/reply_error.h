#pragma once

#include <QNetworkReply>

#include "util/http/network_exception.h"

// The kind of failure behind a transport error that came without an answer.
NetworkException::Kind networkFailureKind(QNetworkReply::NetworkError error);
