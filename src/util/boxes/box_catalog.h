// Which boxes the application keeps, and where their names and keys come from.
#pragma once

#include <array>

namespace BoxCatalog {

// A box name also decides its file name, so changing one here points at a new box and leaves the
// old file behind under its old name.
inline constexpr const char* kSettings = "settings";
// BoxFolder compares a stem's base with this whole word to find journals, and
// BoxNames::errorsBoxNameFor looks for it inside a journal's name to build the name of the errors
// box.
inline constexpr const char* kJournal = "sync_journal";
// Takes the place of the journal's base, so "sync_journal__b_x" pairs with "sync_errors__b_x";
// BoxFolder counts both as durable and therefore as encrypted.
inline constexpr const char* kErrors = "sync_errors";

// Joins a base name to a user id: "businesses" and "Ab1" give "businesses__u_ab1".
// BoxFolder::baseOf cuts at the first marker, so no base name may contain either one. It is
// lower-case because scoped names are lowered and the search is case-sensitive.
inline constexpr const char* kUserScope = "__u_";
// The same join for a business id, as in "orders__b_x". It must differ from the user marker, or
// the two scopes of one base name and id would share a box.
inline constexpr const char* kBusinessScope = "__b_";

// Record boxes of a user; the journal and errors boxes come with them.
inline constexpr std::array kUserPlainBoxes{"corporations", "businesses"};
// BoxFolder::isEncrypted answers from this list and the business one. Listing a name here does not
// convert a file already written plain: BoxOpener carries plain entries over for journals and
// errors boxes only.
inline constexpr std::array kUserEncryptedBoxes{"users"};

// Record boxes of a business; the journal and errors boxes come with them.
inline constexpr std::array kBusinessPlainBoxes{"assets",
                                                "asset_faults",
                                                "business_revenue_trackings",
                                                "business_revenue_hours",
                                                "business_targets",
                                                "work_report_cache",
                                                "expense_categories",
                                                "inventory_items",
                                                "inventory_requests",
                                                "inventory_supply_routes",
                                                "work_schedules",
                                                "posts",
                                                "site_configs",
                                                "site_categories",
                                                "site_parameters",
                                                "report_folders",
                                                "report_definitions",
                                                "report_schedules",
                                                "report_execution_logs",
                                                "maintenance_logs",
                                                "audit_categories",
                                                "audit_check_items",
                                                "audit_check_entries"};
// BoxFolder::isEncrypted matches whole base names, so a shared prefix such as "insurance_" is not
// enough and each box needs its own entry.
inline constexpr std::array kBusinessEncryptedBoxes{"invoices",
                                                    "invoice_contacts",
                                                    "customers",
                                                    "orders",
                                                    "sales",
                                                    "insurance_accounts",
                                                    "insurance_policies",
                                                    "insurance_cheques",
                                                    "insurance_bank_accounts",
                                                    "insurance_transactions",
                                                    "software_projects",
                                                    "project_environments",
                                                    "project_history_entries",
                                                    "project_dependencies",
                                                    "project_faqs",
                                                    "employees",
                                                    "attendance_logs",
                                                    "daily_attendance_summaries",
                                                    "pdks_devices",
                                                    "pdks_settings",
                                                    "employee_device_roles",
                                                    "maintenance_tasks"};

// Entries of the "settings" box kept by the box registry.
inline constexpr const char* kMigrationVersionKey = "_tenant_cache_hygiene_version";
inline constexpr const char* kKnownBusinessIdsKey = "_known_business_ids";

// The secure-store entry holding the key of every encrypted box.
inline constexpr const char* kBoxKeyEntry = "quorv_financial_box_key";

}  // namespace BoxCatalog
