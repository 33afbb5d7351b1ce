/*
 * Describes the pivot table's four categories as data: which module opens each, how its records
 * are fetched, which fields turn a record into a text and which measures turn a set of records
 * into a number. Records travel untyped, and the pivotField and pivotMeasure wrappers cast them
 * back to the category's own type before the typed lambda sees them. Names for ids come from the
 * shared pivotLookupState(), read whenever a field is evaluated, so it has to be filled by then or
 * the cells show a dash. PivotFunctions holds the text, sign and filter rules shared between the
 * categories and their callers.
 */
#include "config/pivot_categories.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "config/app_modules.h"
#include "config/pivot_fetches.h"
#include "models/assets/asset_fault.h"
#include "models/finance/business_revenue_tracking.h"
#include "models/inventory/inventory_request.h"
#include "models/personnel/attendance_report.h"
#include "models/personnel/attendance_status.h"
#include "services/core/auth_service.h"
#include "util/decimal.h"
#include "util/finance/income_per_day.h"
#include "util/registry.h"

namespace {

// Stands for missing values and for ids with no known name alike, so both end up under the same
// heading.
const QString kPivotDash = QStringLiteral("—");

// R cannot be deduced and must be named by the caller. It has to match what the category's fetch
// delivers: any_cast to a reference throws std::bad_any_cast for a record of another type.
template <typename R, typename F>
PivotFieldDef pivotField(const char16_t* key, const char16_t* label, F value) {
    return {QString::fromUtf16(key), QString::fromUtf16(label),
            [value](const PivotRecord& record) { return value(std::any_cast<const R&>(record)); }};
}

// The counterpart of pivotField for a whole set of records: `aggregate` receives typed pointers
// and never sees the untyped form.
template <typename R, typename F>
PivotMeasureDef pivotMeasure(const char16_t* key, const char16_t* label, F aggregate) {
    return {QString::fromUtf16(key), QString::fromUtf16(label),
            [aggregate](const PivotRecordRefs& records) {
                // Pointers into the existing records, so nothing is copied; they are good only
                // while those records live, and an aggregate must not keep them.
                std::vector<const R*> typed;
                typed.reserve(records.size());
                for (const PivotRecord* record : records) {
                    typed.push_back(&std::any_cast<const R&>(*record));
                }
                return aggregate(typed);
            }};
}

// A stored text shown as it is, "—" when missing or blank.
template <typename R>
PivotFieldDef pivotTextField(const char16_t* key, const char16_t* label,
                             std::optional<QString> R::*member) {
    return pivotField<R>(key, label,
                         [member](const R& r) { return PivotFunctions::orDash(r.*member); });
}

// The shared key "month" lets a layout name the month field the same way whichever date member a
// category uses.
template <typename R>
PivotFieldDef pivotMonthField(std::optional<DateTime> R::*member) {
    return pivotField<R>(u"month", u"Ay",
                         [member](const R& r) { return PivotFunctions::monthKey(r.*member); });
}

// Looks only at the number of records, never inside them, so it needs no record type and fits
// every category.
PivotMeasureDef pivotCount(const char16_t* label) {
    return {QStringLiteral("count"), QString::fromUtf16(label), [](const PivotRecordRefs& records) {
                return PivotNumber::integer(static_cast<int64_t>(records.size()));
            }};
}

// The sum of the values present, as decimals; none when no record has one.
// Values beyond the decimal type's range add as doubles.
template <typename R, typename Value>
std::optional<double> pivotDecimalSum(const std::vector<const R*>& records, Value valueOf) {
    bool any = false;
    // Turns false at the first value or running sum the decimal type cannot hold, and stays false
    // for the rest of the loop.
    bool exact = true;
    Decimal sum;
    double plain = 0;
    for (const R* record : records) {
        const std::optional<double> value = valueOf(*record);
        if (!value) {
            continue;
        }
        any = true;
        // Added up for every value, even while the decimal sum is still good, so that a range
        // error on a late record finds the complete total ready and no second pass is needed.
        plain += *value;
        if (exact) {
            try {
                sum += Decimal::fromDouble(*value);
            } catch (const DecimalRangeError&) {
                exact = false;
            }
        }
    }
    if (!any) {
        return std::nullopt;
    }
    // The plain total carries the drift of binary addition (0.1 + 0.2 gives 0.30000000000000004),
    // so it is used only once the decimal sum has been given up.
    return exact ? sum.toDouble() : plain;
}

// Real once a record has a value, else the integer 0.
template <typename R, typename Value>
PivotNumber pivotAmountSum(const std::vector<const R*>& records, Value valueOf) {
    const std::optional<double> sum = pivotDecimalSum(records, valueOf);
    return sum ? PivotNumber::real(*sum) : PivotNumber();
}

// The day in the value's own zone, in one conversion (year(), month() and
// day() would each convert a local time again).
QDate pivotCalendarDay(const DateTime& date) {
    return date.toQDateTime().date();
}

// Padding makes the keys sort correctly as text: 9 becomes "09" and comes before "10", while an
// unpadded "9" would come after it.
QString pivotTwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Hours and minutes only, seconds dropped: 08:30 gives 8 * 60 + 30 = 510, and the range is 0 to
// 1439.
std::optional<int> pivotMinuteOfDay(const std::optional<DateTime>& time) {
    if (!time) {
        return std::nullopt;
    }
    return time->hour() * 60 + time->minute();
}

// A summary without net minutes adds 0. Both the hours and the minutes measure start from this one
// sum, so they cannot disagree.
int64_t pivotWorkMinutes(const std::vector<const DailyAttendanceSummary*>& summaries) {
    int64_t minutes = 0;
    for (const DailyAttendanceSummary* summary : summaries) {
        minutes += summary->netWorkMinutes.value_or(0);
    }
    return minutes;
}

// The smallest (or with `latest` the largest) minute of the day among the
// times present; 0 without any.
template <typename TimeOf>
PivotNumber pivotMinuteBound(const std::vector<const DailyAttendanceSummary*>& summaries,
                             TimeOf timeOf, bool latest) {
    // Empty until the first time is found, which is then taken whatever its value; starting from 0
    // would make every minimum 0. With times 08:30 and 09:05, that is 510 and 545, the smallest is
    // 510 and the largest 545.
    std::optional<int> bound;
    for (const DailyAttendanceSummary* summary : summaries) {
        const std::optional<int> minute = pivotMinuteOfDay(timeOf(*summary));
        if (minute && (!bound || (latest ? *minute > *bound : *minute < *bound))) {
            bound = minute;
        }
    }
    return PivotNumber::integer(bound.value_or(0));
}

// The one sign rule of the ledger's figures, in cells and totals alike:
// expenses count below zero, incomes and entries of any other type above.
std::optional<double> pivotSignedAmount(const BusinessRevenueTracking& entry) {
    // An absent amount stays absent instead of becoming 0, which lets pivotDecimalSum tell "no
    // values" from "values that add up to zero".
    if (!entry.amount) {
        return std::nullopt;
    }
    return PivotFunctions::isExpenseType(entry.type) ? -*entry.amount : *entry.amount;
}

// For the smallest and largest amount, where an entry without an amount takes part as 0.
double pivotSignedAmountOrZero(const BusinessRevenueTracking* entry) {
    return pivotSignedAmount(*entry).value_or(0);
}

QString pivotLookup(const QHash<QString, QString>& map, const std::optional<QString>& key) {
    if (!key) {
        return kPivotDash;
    }
    return map.value(*key, kPivotDash);
}

// `names` must be given in upper case, as only the type is converted. A missing type becomes an
// empty text, which matches none of the names passed in this code.
bool pivotTypeIsOneOf(const std::optional<QString>& type,
                      std::initializer_list<QStringView> names) {
    const QString upper = type.value_or(QString()).trimmed().toUpper();
    return std::ranges::any_of(names, [&upper](QStringView name) { return upper == name; });
}

PivotCategoryConfig attendanceCategory() {
    using S = DailyAttendanceSummary;
    PivotCategoryConfig category;
    category.key = QStringLiteral("pdks");
    category.label = QStringLiteral("PDKS");
    category.module = AppModules::kPdksManager;
    category.fetch = PivotFetches::attendance;
    // The keys are what field() searches and what the default layout below refers to; the labels
    // are only shown.
    category.fields = {
        pivotField<S>(u"business", u"İşletme Adı",
                      [](const S&) { return pivotLookupState().businessName; }),
        pivotField<S>(
            u"employee", u"Personel Adı-Soyadı",
            [](const S& s) { return pivotLookup(pivotLookupState().employeeNames, s.employeeId); }),
        pivotField<S>(
            u"problem", u"Problem",
            [](const S& s) { return PivotFunctions::complianceLabel(s.complianceStatus); }),
        pivotField<S>(u"month", u"Ay",
                      [](const S& s) { return PivotFunctions::monthKey(s.reportDate); }),
        pivotField<S>(u"day", u"Gün",
                      [](const S& s) { return PivotFunctions::dayOfMonthKey(s.reportDate); }),
        pivotField<S>(u"leaveType", u"İzin Tipi",
                      [](const S& s) {
                          // Without an employee there is no key to look up. Otherwise the key is
                          // the employee id, a bar and the day, for example "42|2024-03-05", and
                          // whatever fills leaveTypeByEmployeeDay must build it in exactly this
                          // form, padding included.
                          if (!s.employeeId) {
                              return kPivotDash;
                          }
                          return pivotLookupState().leaveTypeByEmployeeDay.value(
                              *s.employeeId + u'|' + PivotFunctions::dayKey(s.reportDate),
                              kPivotDash);
                      }),
    };
    category.measures = {
        pivotCount(u"Adet"),
        pivotMeasure<S>(u"earliest", u"En Erken",
                        [](const std::vector<const S*>& rows) {
                            // Only sign-ins are considered, and only their time of day: records of
                            // several days compete by the clock, not by date.
                            return pivotMinuteBound(
                                rows, [](const S& s) { return s.actualSignIn; }, false);
                        }),
        pivotMeasure<S>(u"latest", u"En Geç",
                        [](const std::vector<const S*>& rows) {
                            return pivotMinuteBound(
                                rows, [](const S& s) { return s.actualSignOut; }, true);
                        }),
        pivotMeasure<S>(u"totalHours", u"Toplam Süre (Saat)",
                        [](const std::vector<const S*>& rows) {
                            // Whole minutes are summed first and divided once, so no rounding
                            // builds up per record: 450 minutes give 7.5 hours.
                            return PivotNumber::real(static_cast<double>(pivotWorkMinutes(rows)) /
                                                     60.0);
                        }),
        pivotMeasure<S>(u"totalMinutes", u"Toplam Süre (Dakika)",
                        [](const std::vector<const S*>& rows) {
                            return PivotNumber::integer(pivotWorkMinutes(rows));
                        }),
    };
    // These texts must repeat keys from the fields and measures above; field() and measure()
    // return null for a key they do not find. The month comes before the day because the day key
    // holds no month.
    category.defaultRows = QStringList{QStringLiteral("month"), QStringLiteral("day")};
    category.defaultColumns = QStringList{QStringLiteral("employee")};
    category.defaultMeasures = QStringList{QStringLiteral("totalHours")};
    return category;
}

PivotCategoryConfig financeCategory() {
    using E = BusinessRevenueTracking;
    PivotCategoryConfig category;
    category.key = QStringLiteral("finans");
    category.label = QStringLiteral("Finans");
    category.module = AppModules::kFinanceManager;
    category.fetch = PivotFetches::finance;
    category.fields = {
        pivotField<E>(u"type", u"Gelir-Gider Türü",
                      [](const E& e) { return PivotFunctions::financeTypeKey(e.type); }),
        pivotMonthField<E>(&E::date),
        pivotField<E>(u"category", u"Kategori",
                      [](const E& e) {
                          return pivotLookup(pivotLookupState().expenseCategoryNames,
                                             e.expenseCategoryId);
                      }),
    };
    // The total is plugged in directly, without pivotMeasure, because financeSignedTotal takes
    // untyped records and casts them itself. That keeps one public function behind the figure for
    // other callers too.
    category.measures = {
        PivotMeasureDef{u"totalAmount"_qs, u"Toplam Tutar"_qs, PivotFunctions::financeSignedTotal},
        pivotMeasure<E>(u"averageAmount", u"Ortalama Tutar",
                        [](const std::vector<const E*>& rows) {
                            // The signed sum is divided by all rows, including those without an
                            // amount: an income of 100, an expense of 40 and an entry with no
                            // amount give 60 / 3 = 20. At least one row is expected, as none would
                            // give 0 / 0.
                            const double sum = pivotDecimalSum(rows, pivotSignedAmount).value_or(0);
                            return PivotNumber::real(sum / static_cast<double>(rows.size()));
                        }),
        pivotCount(u"Adet"),
        pivotMeasure<E>(u"minAmount", u"En Düşük",
                        [](const std::vector<const E*>& rows) {
                            // Starting at infinity lets the first row always win. Because expenses
                            // are negative, an income of 100 and an expense of 250 give -250, so
                            // the lowest figure is the largest expense, not the smallest amount
                            // entered.
                            double least = std::numeric_limits<double>::infinity();
                            for (const E* row : rows) {
                                least = std::min(least, pivotSignedAmountOrZero(row));
                            }
                            return PivotNumber::real(least);
                        }),
        pivotMeasure<E>(u"maxAmount", u"En Yüksek",
                        [](const std::vector<const E*>& rows) {
                            // Starts below every amount so that a set of expenses alone gets a
                            // negative result: 250 and 40 give -40, where a start at 0 would have
                            // given 0.
                            double most = -std::numeric_limits<double>::infinity();
                            for (const E* row : rows) {
                                most = std::max(most, pivotSignedAmountOrZero(row));
                            }
                            return PivotNumber::real(most);
                        }),
    };
    return category;
}

// All texts go through orDash, so faults with no department, priority, status or type are still
// listed, under the dash.
PivotCategoryConfig assetFaultCategory() {
    using F = AssetFault;
    PivotCategoryConfig category;
    category.key = QStringLiteral("demirbasAriza");
    category.label = QStringLiteral("Demirbaş Arıza");
    category.module = AppModules::kAssetManager;
    category.fetch = PivotFetches::assetFaults;
    category.fields = {
        pivotTextField<F>(u"department", u"Departman", &F::department),
        pivotTextField<F>(u"priority", u"Öncelik", &F::priority),
        pivotTextField<F>(u"status", u"Durum", &F::status),
        pivotTextField<F>(u"type", u"Tür", &F::type),
        pivotMonthField<F>(&F::reportedDate),
    };
    category.measures = {pivotCount(u"Arıza Sayısı")};
    return category;
}

PivotCategoryConfig materialRequestCategory() {
    using R = InventoryRequest;
    PivotCategoryConfig category;
    category.key = QStringLiteral("malzemeIstek");
    category.label = QStringLiteral("Malzeme İstek");
    category.module = AppModules::kStockManager;
    category.fetch = PivotFetches::materialRequests;
    // The item and department texts come straight from the request; nothing in this category reads
    // pivotLookupState().
    category.fields = {
        pivotTextField<R>(u"item", u"Malzeme", &R::itemName),
        pivotTextField<R>(u"department", u"Departman", &R::departmentId),
        pivotTextField<R>(u"status", u"Durum", &R::status),
        pivotMonthField<R>(&R::requestDate),
    };
    category.measures = {
        pivotMeasure<R>(u"quantity", u"Talep Miktarı",
                        [](const std::vector<const R*>& rows) {
                            return pivotAmountSum(rows, [](const R& r) { return r.quantity; });
                        }),
        pivotCount(u"Talep Sayısı"),
    };
    return category;
}

}  // namespace

// The end is set to the last millisecond of the last day, since a bare date would cut off what
// happened during it: for 1 to 31 March the range ends on 31 March at 23:59:59.999. The two days
// are not swapped, so `first` must not be later than `last`.
PivotDateRange PivotDateRange::ofPickedDays(QDate first, QDate last) {
    return {DateTime::local(first.year(), first.month(), first.day()),
            DateTime::local(last.year(), last.month(), last.day(), 23, 59, 59, 999)};
}

// Null for an unknown key. The pointer leads into this object's own vector, so it must not outlive
// the object or a change of its fields; that matters for the copies handed out by
// accessiblePivotCategories().
const PivotFieldDef* PivotCategoryConfig::field(const QString& fieldKey) const {
    const auto found = std::ranges::find(fields, fieldKey, &PivotFieldDef::key);
    return found == fields.end() ? nullptr : &*found;
}

// The key must match exactly, case included, and the same lifetime rule as for field() applies.
const PivotMeasureDef* PivotCategoryConfig::measure(const QString& measureKey) const {
    const auto found = std::ranges::find(measures, measureKey, &PivotMeasureDef::key);
    return found == measures.end() ? nullptr : &*found;
}

// Built on the first call and then shared, so references to its elements remain valid for the life
// of the process. The order here is also the order in which the accessible categories are
// returned.
const std::vector<PivotCategoryConfig>& pivotCategories() {
    static const std::vector<PivotCategoryConfig> categories{
        attendanceCategory(), financeCategory(), assetFaultCategory(), materialRequestCategory()};
    return categories;
}

std::vector<PivotCategoryConfig> accessiblePivotCategories() {
    const AuthService* session = Registry::global().tryFind<AuthService>();
    // Without a registered session nothing is open, so the caller gets an empty list and no error.
    if (!session) {
        return {};
    }
    const QString businessId = PivotFetches::selectedBusiness().id;
    std::vector<PivotCategoryConfig> open;
    for (const PivotCategoryConfig& category : pivotCategories()) {
        // Checks the same category.module that MenuGates::pivotAccessible() asks about, which
        // keeps the menu entry and the list of categories tied to one set of modules.
        if (session->hasModuleAccess(businessId, category.module)) {
            open.push_back(category);
        }
    }
    return open;
}

// The one instance that all lookup fields read through this reference. A refill therefore changes
// the texts of records evaluated afterwards without rebuilding the categories, and nothing here
// locks it, so filling and reading must not overlap on different threads.
PivotLookupState& pivotLookupState() {
    static PivotLookupState state;
    return state;
}

namespace PivotFunctions {

// Trimming is only for the blank test; a text that passes is returned with its own surrounding
// spaces.
QString orDash(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : kPivotDash;
}

// The year is part of the key, for example "2024-03", so the same month of two years stays apart
// and the keys sort in calendar order.
QString monthKey(const std::optional<DateTime>& date) {
    if (!date) {
        return kPivotDash;
    }
    const QDate day = pivotCalendarDay(*date);
    return QString::number(day.year()) + u'-' + pivotTwoDigits(day.month());
}

// Also the second half of the key into leaveTypeByEmployeeDay, so a change of format here must be
// made wherever that map is filled.
QString dayKey(const std::optional<DateTime>& date) {
    if (!date) {
        return kPivotDash;
    }
    const QDate day = pivotCalendarDay(*date);
    return QString::number(day.year()) + u'-' + pivotTwoDigits(day.month()) + u'-' +
           pivotTwoDigits(day.day());
}

// Just the day, for example "05", so the fifth of every month shares one key unless the month is
// used beside it.
QString dayOfMonthKey(const std::optional<DateTime>& date) {
    if (!date) {
        return kPivotDash;
    }
    return pivotTwoDigits(pivotCalendarDay(*date).day());
}

// A code without a known label is shown as it is, which keeps unfamiliar codes distinguishable in
// the table.
QString complianceLabel(const std::optional<QString>& code) {
    if (!code || code->isEmpty()) {
        return kPivotDash;
    }
    return AttendanceStatus::label(code).value_or(*code);
}

bool isIncomeType(const std::optional<QString>& type) {
    return isIncomeTypeName(type);
}

// Both spellings are needed because QString::toUpper() ignores the locale: "gider" becomes "GIDER"
// with a plain I, while a text already written with the dotted capital keeps it.
bool isExpenseType(const std::optional<QString>& type) {
    return pivotTypeIsOneOf(type, {u"GIDER", u"GİDER", u"EXPENSE"});
}

// Folds the spellings of a type into one heading: " gider " and "EXPENSE" both give "Gider". Any
// other type keeps its stored text, and pivotSignedAmount counts it as positive.
QString financeTypeKey(const std::optional<QString>& type) {
    if (isExpenseType(type)) {
        return QStringLiteral("Gider");
    }
    if (isIncomeType(type)) {
        return QStringLiteral("Gelir");
    }
    return orDash(type);
}

// An income of 100, an expense of 250 and an entry without an amount give -150. Records of another
// type make the cast throw std::bad_any_cast.
PivotNumber financeSignedTotal(const PivotRecordRefs& ledgerEntries) {
    std::vector<const BusinessRevenueTracking*> entries;
    entries.reserve(ledgerEntries.size());
    for (const PivotRecord* record : ledgerEntries) {
        entries.push_back(&std::any_cast<const BusinessRevenueTracking&>(*record));
    }
    return pivotAmountSum(entries, pivotSignedAmount);
}

QString employeeName(const std::optional<QString>& firstName,
                     const std::optional<QString>& lastName) {
    // Trimming removes the joining space when one of the names is missing; with both missing
    // nothing is left and orDash returns the dash.
    const QString joined =
        QString(firstName.value_or(QString()) + u' ' + lastName.value_or(QString())).trimmed();
    return orDash(joined);
}

// The business is the one selected at the time of the call, so filters should be made anew after
// the selection changes.
std::vector<FilterParam> businessScopedRangeFilters(const std::string& dateField,
                                                    const PivotDateRange& range) {
    return businessScopedRangeFilters(dateField, range, PivotFetches::selectedBusiness().id);
}

// For callers that already hold the business id. The id is passed on unchecked, and the bounds are
// sent as ISO 8601 texts, start first.
std::vector<FilterParam> businessScopedRangeFilters(const std::string& dateField,
                                                    const PivotDateRange& range,
                                                    const QString& businessId) {
    return {{"businessId", "equal", {businessId.toStdString()}},
            FilterParam::notPassive(),
            {dateField,
             "between",
             {range.start.toIso8601().toStdString(), range.end.toIso8601().toStdString()}}};
}

}  // namespace PivotFunctions
