#pragma once

#include "controllers/core/record_controller.h"
#include "util/mount_guard.h"
#include "widgets/records/record_page.h"

#include <functional>
#include <optional>

// A record page over RecordController<T>: it keeps the record being edited
// (the current record) and runs the record's part of the shared flows. A
// record screen says what its cards and form show and how the form and the
// record map onto each other:
//
//     class CorporationCrudPage : public RecordCrudPage<Corporation> {
//         QWidget* buildCard(const Corporation& corporation) override;
//         void buildForm(RecordFormBuilder& form) override;
//         void fillForm(const Corporation& corporation) override;
//         void applyForm(Corporation& corporation) override;
//     };
//
// and may change how a record is sent (`send`) or fetched (`loadForEdit`).
// A page whose service has no getById opens its cards' records with
// `openListed` instead of `openRecord`: the form then works on the listed
// record itself.
template <EntityRecord T>
class RecordCrudPage : public RecordPage {
public:
    RecordCrudPage(RecordController<T>& controller, RecordPageTexts texts,
                   QWidget* parent = nullptr)
        : RecordPage(controller, std::move(texts), parent), m_records(controller) {}
    RecordCrudPage(RecordController<T>& controller, RecordPageTexts texts,
                   RecordPageOptions options, QWidget* parent = nullptr)
        : RecordPage(controller, std::move(texts), options, parent), m_records(controller) {}

    const std::optional<T>& current() const { return m_current; }

    // Opens the form in `mode` on the listed record, without fetching it again.
    QCoro::Task<> openListed(T record, PageMode mode) {
        if (!canOpenForm()) {
            co_return;
        }
        QCoro::Task<bool> load = loadListedForEdit(std::move(record), mode);
        co_await openLoaded(std::move(load), mode);
    }

protected:
    // A card's button that opens its record in `mode`; none when not allowed.
    std::function<void(const T&)> listedAction(bool allowed, PageMode mode) {
        if (!allowed) {
            return {};
        }
        return [this, mode](const T& record) { openListed(record, mode); };
    }

    virtual QWidget* buildCard(const T& record) = 0;
    // The form's texts from the record.
    virtual void fillForm(const T& record) = 0;
    // The form's texts into the record.
    virtual void applyForm(T& record) = 0;

    // Sends the record in `mode`; the service's result, errors raised.
    virtual QCoro::Task<std::optional<T>> send(PageMode mode, T record) {
        std::optional<T> result;
        switch (mode) {
            case PageMode::Create:
                result = co_await m_records.saveRecord(std::move(record));
                break;
            case PageMode::Update:
                result = co_await m_records.updateRecord(std::move(record));
                break;
            case PageMode::Delete: {
                QString id = record.id.value_or(QString());
                result = co_await m_records.deleteRecord(std::move(id));
                break;
            }
            case PageMode::List:
                break;
        }
        co_return result;
    }

    QWidget* buildListRow(size_t index) override { return buildCard(m_records.records.at(index)); }

    // A new record: the type's `create({})`, else a default one.
    static T blankRecord() {
        if constexpr (requires { T::create({}); }) {
            return T::create({});
        } else {
            return T{};
        }
    }

    void startCreate() override {
        m_current = blankRecord();
        fillForm(*m_current);
    }

    QCoro::Task<bool> loadForEdit(QString id, PageMode) override {
        MountGuard guard(this);
        const std::optional<T> record = co_await m_records.getById(std::move(id));
        if (!guard || !record || record->passive.value_or(false)) {
            co_return false;
        }
        m_current = record;
        fillForm(*record);
        co_return true;
    }

    // Makes the listed record the current one and fills the form from it; a
    // page may load what its form shows besides.
    virtual QCoro::Task<bool> loadListedForEdit(T record, PageMode) {
        m_current = std::move(record);
        fillForm(*m_current);
        co_return true;
    }

    QCoro::Task<bool> submitRecord(PageMode mode) override {
        // A page opened again in create mode has no current record.
        T record = m_current ? *m_current : blankRecord();
        applyForm(record);
        const std::optional<T> result = co_await send(mode, std::move(record));
        co_return result.has_value();
    }

    void dropCurrent() override { m_current.reset(); }

private:
    RecordController<T>& m_records;
    std::optional<T> m_current;
};
