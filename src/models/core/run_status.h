// The status the server writes on a run of a job (scheduled reports,
// maintenance tasks), as users read it.
#pragma once

#include <QString>

#include <optional>

// "SUCCESS" "Başarılı", "FAILED" "Başarısız", "RUNNING" "Çalışıyor"; another
// code as it is; none or an empty one "?".
QString runStatusLabel(const std::optional<QString>& status);
