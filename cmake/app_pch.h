// Precompiled for the application library and the Qt test suites: the headers
// nearly every file includes. Whole-module headers (<QtWidgets> and the like)
// make the precompiled file several times larger and every compile slower.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>
#include <nlohmann/json.hpp>
