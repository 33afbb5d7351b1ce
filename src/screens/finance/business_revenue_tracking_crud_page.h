#pragma once

#include <QDate>
#include <QPointer>

#include <optional>
#include <vector>

#include "controllers/finance/business_revenue_tracking_controller.h"
#include "models/finance/business_revenue_hour.h"
#include "models/finance/expense_category.h"
#include "services/finance/business_revenue_hour_service.h"
#include "services/finance/expense_category_service.h"
#include "widgets/records/record_crud_page.h"

class AppButton;
class AppDropdownField;
class AppFormField;
class DateField;
class MediaImage;
class TextController;

// "Finans Kayıt Yönetimi": the selected business's income and expense
// entries under the ledger controller's filters, with the duplicate check,
// the spreadsheet export and AI re-queue; and the form that creates, updates
// or deletes one entry, filled by hand, from a receipt photograph or from an
// invoice file. Editing follows FinanceAuthz::canEditRevenueTracking with the
// entry's day (the cards' buttons and the day the form saves), deleting
// canManage.
class BusinessRevenueTrackingCrudPage : public RecordCrudPage<BusinessRevenueTracking> {
public:
    static inline const QString kIncome = QStringLiteral("Gelir");
    static inline const QString kExpense = QStringLiteral("Gider");

    // Finds its controller and services in the registry.
    explicit BusinessRevenueTrackingCrudPage(QWidget* parent = nullptr);
    BusinessRevenueTrackingCrudPage(BusinessRevenueTrackingController& controller,
                                    ExpenseCategoryService& categories,
                                    BusinessRevenueHourService& hours, QWidget* parent = nullptr);

    // The amount field's message for `text`, none when it is accepted.
    static std::optional<QString> amountError(const QString& text);
    // The accepted amount ("," read as "."); none when it is not accepted.
    static std::optional<double> amountValue(const QString& text);
    // "IMG_1.jpeg" gives "IMG_1"; a name without "." stays whole.
    static QString fileNameBase(const QString& name);

    // The range the duplicate check and the export cover: the controller's,
    // else the last 30 calendar days up to now.
    LedgerDateRange effectiveRange() const;

    const std::vector<ExpenseCategory>& categories() const { return m_categories; }
    const std::vector<BusinessRevenueHour>& revenueHours() const { return m_hours; }
    const QString& selectedType() const { return m_type; }

    QCoro::Task<> checkDuplicates();
    QCoro::Task<> exportExcel();
    QCoro::Task<> requeueAi(BusinessRevenueTracking record);
    QCoro::Task<> scanReceipt();
    QCoro::Task<> importInvoiceFile();
    QCoro::Task<> pickRange();

protected:
    bool offersCreate() const override;
    QWidget* buildListHeader() override;
    QCoro::Task<> loadListExtras() override;
    QWidget* buildCard(const BusinessRevenueTracking& record) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const BusinessRevenueTracking& record) override;
    void applyForm(BusinessRevenueTracking& record) override;
    void dropCurrent() override;

private:
    std::optional<QString> businessId() const;
    bool canEdit(const std::optional<DateTime>& date) const;
    // The date field's check: a day the user may not write an entry on.
    std::optional<QString> dayError(const QString& dayText) const;
    bool canDelete() const;

    QWidget* buildFilterBar();
    QWidget* buildDuplicateButtons();
    void chooseTypeFilter(int index);
    void chooseCategoryFilter(int index);
    void clearFilters();
    void showRangeText();
    void setChecking(bool running);
    void setExporting(bool running);

    void chooseType(const QString& type);
    void showTypeParts();
    void applyParsed(const ReceiptOcrResult& result);
    void setScanning(bool running);
    void setReading(bool running);
    QCoro::Task<> pickFormDay();
    QCoro::Task<std::optional<ReceiptOcrResult>> readInvoice(QString path, QString name);

    BusinessRevenueTrackingController& m_ledger;
    ExpenseCategoryService& m_categoryService;
    BusinessRevenueHourService& m_hourService;
    std::vector<ExpenseCategory> m_categories;
    std::vector<BusinessRevenueHour> m_hours;
    bool m_extrasLoaded = false;

    // Filter bar, kept across list faces of this page.
    bool m_detailsShown = false;
    QString m_rangeText;
    QPointer<AppDropdownField> m_categoryFilterField;
    bool m_checking = false;
    bool m_exporting = false;
    QPointer<AppButton> m_checkButton;
    QPointer<AppButton> m_exportButton;

    // Form.
    TextController* m_description;
    TextController* m_vendor;
    TextController* m_dateText;
    TextController* m_amount;
    QString m_type = kIncome;
    std::optional<QString> m_categoryId;
    std::optional<int> m_hourIndex;
    QDate m_day;
    // The time of day the entry keeps when no revenue hour sets one.
    std::optional<DateTime> m_recordDate;
    std::optional<QString> m_imageId;
    bool m_scanning = false;
    bool m_reading = false;
    QPointer<QWidget> m_expenseParts;
    QPointer<QWidget> m_hourPart;
    QPointer<AppButton> m_scanButton;
    QPointer<AppButton> m_importButton;
    QPointer<MediaImage> m_picture;
};
