// The list-and-form page of the insurance and project records, configured by
// field definitions: the record-page kit hosted in another screen's frame or
// tab, with a search box, rows gated by the insurance permissions and a form
// built from `fields`. A screen gives its setup:
//
//     InsuranceCrudPageSetup<InsurancePolicy> setup;
//     setup.fields = {{"policyNo", "Poliçe No", InsuranceFieldKind::Text, true}, ...};
//     setup.searchMatch = [](const InsurancePolicy& p, const QString& q) { ... };
//     setup.newLabel = "Yeni Poliçe"; setup.entityLabel = "Poliçe"; ...
//     setup.rowBuilder = [](const InsurancePolicy& p, auto onEdit, auto onDelete) {
//         return new InsuranceRowCard({.title = ..., .onEdit = onEdit, .onDelete = onDelete});
//     };
//     auto* page = new InsuranceCrudPage<InsurancePolicy>(controller, std::move(setup));
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "config/app_icons.h"
#include "controllers/insurance/insurance_crud_controller.h"
#include "controllers/insurance/insurance_form.h"
#include "services/insurance/insurance_authz.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/insurance/insurance_form_view.h"
#include "widgets/records/record_crud_page.h"
#include "widgets/snack_bars.h"
#include "util/session_context.h"

// Lets a hosting screen open its page's create form prefilled. A page
// attaches itself when made and detaches when it goes; openCreate then does
// nothing.
class InsuranceCrudPageHandle {
public:
    using Action = std::function<void(const Json& values, const QHash<QString, QString>& fileNames)>;

    // `fileNames`: stored file id to the name shown for it.
    void openCreate(const Json& values = Json::object(),
                    const QHash<QString, QString>& fileNames = {}) const {
        if (m_owner && m_action) {
            m_action(values, fileNames);
        }
    }
    bool isAttached() const { return m_owner && m_action; }

    void attach(QObject* owner, Action action) {
        m_owner = owner;
        m_action = std::move(action);
    }
    void detach(QObject* owner) {
        if (m_owner == owner) {
            m_owner = nullptr;
            m_action = {};
        }
    }

private:
    QPointer<QObject> m_owner;
    Action m_action;
};

template <typename T>
struct InsuranceCrudPageSetup {
    using RowBuilder = std::function<QWidget*(const T& record, std::function<void()> onEdit,
                                              std::function<void()> onDelete)>;

    std::vector<InsuranceField> fields{};
    Json defaults = Json::object();  // a new record's values
    std::function<bool(const T&)> listFilter{};
    // Gets the search text trimmed and lower-cased, never empty.
    std::function<bool(const T&, const QString& query)> searchMatch{};
    QString searchHint{};
    QString newLabel{};     // the add button and the create form's title
    QString entityLabel{};  // "<entity> Güncelle", "<entity> Sil"
    QString emptyText{};
    char32_t emptyIcon = AppIcons::kSearch;
    // Gets the edit and delete actions the user may take (empty otherwise).
    RowBuilder rowBuilder{};
    // Runs beside the first list load (another list the rows need).
    std::function<QCoro::Task<>()> extraLoad{};
    std::function<QWidget*()> headerBuilder{};
    // The whole form's check after the fields': a message stops the save.
    std::function<std::optional<QString>(const Json& values)> validator{};
    std::shared_ptr<InsuranceCrudPageHandle> handle{};
    // None (or no override) falls back to InsuranceAuthz for the selected business.
    std::function<std::optional<bool>()> canEditOverride{};
    std::function<std::optional<bool>()> canDeleteOverride{};
    std::vector<FilterParam> extraFilters{};
    InsuranceAutofill autofill{};
    // After every return to the list: true after a successful save or delete.
    std::function<void(bool saved)> onFormClosed{};
};

template <InsuranceRecordType T>
class InsuranceCrudPage : public RecordCrudPage<T> {
public:
    static constexpr int kSwitchMs = 250;

    InsuranceCrudPage(InsuranceCrudController<T>& controller, InsuranceCrudPageSetup<T> setup,
                      QWidget* parent = nullptr)
        : RecordCrudPage<T>(controller, textsOf(setup), optionsOf(setup), parent)
        , m_records(controller)
        , m_setup(std::move(setup)) {
        this->setObjectName(QStringLiteral("insuranceCrudPage"));
        m_view = new InsuranceFormView(this, m_setup.fields, m_setup.defaults, m_setup.autofill,
                                       [this] { this->refreshForm(); });
        if (m_setup.handle) {
            m_setup.handle->attach(this, [this](const Json& values,
                                                const QHash<QString, QString>& fileNames) {
                const PageMode mode = this->pageMode();
                if (mode == PageMode::Update || mode == PageMode::Delete) {
                    // The form open on a record is kept with what was typed
                    // into it; the new one opens once it closes.
                    m_pendingCreate = PendingCreate{values, fileNames};
                    return;
                }
                openPrefilled(values, fileNames);
            });
        }
    }

    ~InsuranceCrudPage() override {
        if (m_setup.handle) {
            m_setup.handle->detach(this);
        }
    }

    InsuranceFormView& formView() const { return *m_view; }

    bool canEdit() const {
        if (m_setup.canEditOverride) {
            if (const std::optional<bool> answer = m_setup.canEditOverride()) {
                return *answer;
            }
        }
        return InsuranceAuthz::canEdit(sessionBusinessId());
    }
    bool canDelete() const {
        if (m_setup.canDeleteOverride) {
            if (const std::optional<bool> answer = m_setup.canDeleteOverride()) {
                return *answer;
            }
        }
        return InsuranceAuthz::canDelete(sessionBusinessId());
    }

protected:
    QWidget* buildCard(const T& record) override {
        if (m_setup.listFilter && !m_setup.listFilter(record)) {
            return nullptr;
        }
        const QString query = this->searchQuery();
        if (!query.isEmpty() && !(m_setup.searchMatch && m_setup.searchMatch(record, query))) {
            return nullptr;
        }
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        if (canEdit()) {
            onEdit = [this, record] { this->openListed(record, PageMode::Update); };
        }
        if (canDelete()) {
            onDelete = [this, record] { this->openListed(record, PageMode::Delete); };
        }
        return m_setup.rowBuilder ? m_setup.rowBuilder(record, onEdit, onDelete) : nullptr;
    }

    QWidget* buildListHeader() override {
        return m_setup.headerBuilder ? m_setup.headerBuilder() : nullptr;
    }
    bool offersCreate() const override { return canEdit(); }
    char32_t emptyListIcon() const override { return m_setup.emptyIcon; }

    void buildForm(RecordFormBuilder& form) override { m_view->build(form); }

    void startCreate() override {
        const Json extra = std::exchange(m_createExtra, Json::object());
        m_view->openCreate(extra);
    }
    void fillForm(const T& record) override { m_view->openRecord(m_opening, record.toJson()); }
    void applyForm(T& record) override { record = T::fromJson(m_view->form().values()); }

    // The listed record is the one edited: no fetch before the form opens.
    QCoro::Task<bool> loadForEdit(QString id, PageMode mode) override {
        for (const T& listed : m_records.items().items()) {
            if (listed.id == id) {
                m_opening = mode;
                QCoro::Task<bool> opening = RecordCrudPage<T>::loadListedForEdit(listed, mode);
                const bool opened = co_await opening;
                co_return opened;
            }
        }
        co_return false;
    }
    QCoro::Task<bool> loadListedForEdit(T record, PageMode mode) override {
        m_opening = mode;
        return RecordCrudPage<T>::loadListedForEdit(std::move(record), mode);
    }

    QCoro::Task<bool> readyToSubmit(PageMode) override {
        const Json values = m_view->form().collect();
        if (m_setup.validator) {
            if (const std::optional<QString> refusal = m_setup.validator(values)) {
                showCustomSnackBar(this, *refusal, true);
                co_return false;
            }
        }
        co_return true;
    }

    QCoro::Task<bool> submitRecord(PageMode mode) override {
        // The controller outlives the page: nothing here touches the page after the await.
        InsuranceCrudController<T>& records = m_records;
        if (mode == PageMode::Delete) {
            const QString id = this->current() ? this->current()->id.value_or(QString()) : QString();
            QCoro::Task<std::optional<T>> deleting = records.deleteRecord(id);
            co_await deleting;
            co_return true;
        }
        T record = T::fromJson(m_view->form().values());
        if (mode == PageMode::Create) {
            QCoro::Task<std::optional<T>> saving = records.saveRecord(std::move(record));
            const std::optional<T> saved = co_await saving;
            co_return saved.has_value();
        }
        QCoro::Task<std::optional<T>> updating = records.updateRecord(std::move(record));
        const std::optional<T> updated = co_await updating;
        co_return updated.has_value();
    }

    QCoro::Task<> loadList() override {
        return m_records.grid(this, m_setup.extraFilters);
    }
    QCoro::Task<> loadBesideFirstList() override {
        if (m_setup.extraLoad) {
            QCoro::Task<> extra = m_setup.extraLoad();
            co_await extra;
        }
    }
    void formClosed(bool saved) override {
        m_view->close();
        if (m_setup.onFormClosed) {
            m_setup.onFormClosed(saved);
        }
        if (m_pendingCreate) {
            // After the list face is drawn.
            QTimer::singleShot(0, this, [this] {
                if (std::optional<PendingCreate> pending = std::exchange(m_pendingCreate, {})) {
                    openPrefilled(pending->values, pending->fileNames);
                }
            });
        }
    }
    void listFaceBuilt(QScrollArea* scroller) override {
        const Rx<bool>& loading = m_records.loading();
        PullToRefresh* pull = PullToRefresh::attach(scroller, [&loading] { return loading(); });
        QObject::connect(pull, &PullToRefresh::refreshRequested, this, [this] { this->reload(); });
    }

private:
    struct PendingCreate {
        Json values;
        QHash<QString, QString> fileNames;
    };

    void openPrefilled(const Json& values, const QHash<QString, QString>& fileNames) {
        m_view->form().rememberFileNames(fileNames);
        m_createExtra = values;
        const bool creating = this->pageMode() == PageMode::Create;
        this->openCreate();
        if (creating) {
            // The mode did not change: show the new opening.
            this->refreshForm();
        }
    }

    static RecordPageTexts textsOf(const InsuranceCrudPageSetup<T>& setup) {
        RecordPageTexts texts;
        texts.newButton = setup.newLabel;
        texts.createTitle = setup.newLabel;
        texts.updateTitle = setup.entityLabel + QStringLiteral(" Güncelle");
        texts.deleteTitle = setup.entityLabel + QStringLiteral(" Sil");
        texts.deleteWarning = QStringLiteral("Bu kaydı silmek istediğinize emin misiniz?");
        texts.deleteButton = QStringLiteral("Sil");
        texts.emptyMessage = setup.emptyText;
        return texts;
    }
    static RecordPageOptions optionsOf(const InsuranceCrudPageSetup<T>& setup) {
        RecordPageOptions options;
        options.messages = RecordMessageStyle::Messages;
        options.frame = RecordPageFrame::Hosted;
        options.modeHolder = RecordPageModeHolder::Page;
        options.switchMs = kSwitchMs;
        options.searchHint = setup.searchHint;
        return options;
    }

    InsuranceCrudController<T>& m_records;
    InsuranceCrudPageSetup<T> m_setup;
    InsuranceFormView* m_view = nullptr;
    Json m_createExtra = Json::object();
    PageMode m_opening = PageMode::Update;
    std::optional<PendingCreate> m_pendingCreate;
};
