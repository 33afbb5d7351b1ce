// A small record type of the insurance and project pages for tests: one field
// of every kind.
#pragma once

#include "models/insurance/insurance_model.h"

class InsuranceTestRecord : public InsuranceRecord<InsuranceTestRecord> {
public:
    static constexpr InsuranceFieldDef kFields[] = {
        {"name", InsuranceValueKind::Text},
        {"dueDate", InsuranceValueKind::Date},
        {"premium", InsuranceValueKind::Amount},
        {"password", InsuranceValueKind::Secret},
        {"hasPassword", InsuranceValueKind::Flag},
    };

    std::optional<QString> name() const { return text("name"); }
    void setName(const QString& value) { setText("name", value); }
};
