// Precompiled for every layer of the application library.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtWidgets>

#include <nlohmann/json.hpp>
#include <QCoroTask>
