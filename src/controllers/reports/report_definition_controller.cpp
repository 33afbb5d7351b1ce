/*
 * Keeps a list of report definitions and one selected definition in step with a service, and asks
 * that service for generated reports. Loading replaces the list only when its ticket is still the
 * latest after the wait, so a slow answer can't overwrite a newer one. Creating, updating and
 * deleting go through reportWrite and touch the list only when it yields a record. Widgets are
 * held by QPointer across the waits, since they may be destroyed meanwhile.
 */
#include "controllers/reports/report_definition_controller.h"

#include <QPointer>

#include <stdexcept>

#include "controllers/reports/report_write.h"
#include "services/reports/report_definition_service.h"
#include "util/registry.h"

ReportDefinitionController::ReportDefinitionController()
    : ReportDefinitionController(Registry::global().find<ReportDefinitionService>()) {}

ReportDefinitionController::ReportDefinitionController(ReportDefinitionService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

void ReportDefinitionController::dropScopedState() {
    // Without this, a load still waiting could pass its isLatest check and refill the list emptied
    // below. isGenerating is left alone, as a running generateReport resets it itself.
    m_loads.abandon();
    definitions.clear();
    pageMode.set(PageMode::List);
    selectedDefinition.set(std::nullopt);
}

QCoro::Task<> ReportDefinitionController::loadForFolder(QWidget* context,
                                                        std::optional<QString> folderId) {
    QPointer<QWidget> shownOver(context);
    selectedDefinition.set(std::nullopt);
    pageMode.set(PageMode::List);
    if (!folderId || folderId->isEmpty()) {
        // An earlier folder's load may still be waiting, and its answer must not fill the list
        // emptied here. No begin() was made on this path, so no end() is due before returning.
        m_loads.supersede();
        definitions.clear();
        co_return;
    }
    const uint64_t ticket = m_loads.begin();
    try {
        std::vector<ReportDefinition> loaded = co_await m_service.byFolder(*folderId);
        if (m_loads.isLatest(ticket)) {
            definitions.replaceAll(std::move(loaded));
        }
    } catch (...) {
        if (m_loads.isLatest(ticket)) {
            reportFailure(shownOver, QStringLiteral("Rapor tanımları yüklenemedi."));
        }
    }
    // Reached on success, failure and overtaking alike, because the catch swallows every
    // exception; each begin() thus gets its end().
    m_loads.end();
}

void ReportDefinitionController::openDetail(ReportDefinition definition) {
    pageMode.set(PageMode::List);
    selectedDefinition.set(std::move(definition));
}

void ReportDefinitionController::closeDetail() {
    pageMode.set(PageMode::List);
    selectedDefinition.set(std::nullopt);
}

QCoro::Task<bool> ReportDefinitionController::saveRecord(QWidget* context,
                                                         ReportDefinition definition) {
    definition.passive = false;
    // Taken before the request: if the scope changes during the wait, the new record belongs to
    // the old scope and isn't appended to the list. The result is still true, since the record was
    // created.
    const ScopeTicket ticket = scopeTicket();
    QCoro::Task<std::optional<ReportDefinition>> call = m_service.post(std::move(definition));
    const std::optional<ReportDefinition> saved = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Rapor tanımı oluşturuldu."),
        QStringLiteral("Oluşturma başarısız."));
    if (!saved) {
        co_return false;
    }
    if (ticket.stillCurrent()) {
        definitions.append(*saved);
        pageMode.set(PageMode::List);
    }
    co_return true;
}

QCoro::Task<bool> ReportDefinitionController::updateRecord(QWidget* context,
                                                           ReportDefinition definition) {
    QCoro::Task<std::optional<ReportDefinition>> call = m_service.put(std::move(definition));
    const std::optional<ReportDefinition> saved = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Rapor tanımı güncellendi."),
        QStringLiteral("Güncelleme başarısız."));
    if (!saved) {
        co_return false;
    }
    // Replaces in place to keep the record's position; an id no longer listed changes nothing.
    // selectedDefinition holds its own copy and needs the same update below.
    for (size_t i = 0; i < definitions.size(); ++i) {
        if (definitions.at(i).id == saved->id) {
            definitions.replaceAt(i, *saved);
            break;
        }
    }
    if (selectedDefinition() && selectedDefinition()->id == saved->id) {
        selectedDefinition.set(*saved);
    }
    pageMode.set(PageMode::List);
    co_return true;
}

QCoro::Task<bool> ReportDefinitionController::deleteRecord(QWidget* context, QString id) {
    QCoro::Task<std::optional<ReportDefinition>> call = m_service.deleteById(id);
    const std::optional<ReportDefinition> deleted = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Rapor tanımı silindi."),
        QStringLiteral("Silme başarısız."));
    if (!deleted) {
        co_return false;
    }
    definitions.removeIf([&id](const ReportDefinition& d) { return d.id == id; });
    if (selectedDefinition() && selectedDefinition()->id == id) {
        selectedDefinition.set(std::nullopt);
    }
    co_return true;
}

QCoro::Task<std::optional<DownloadedFile>> ReportDefinitionController::generateReport(
    QWidget* context, ReportDefinition definition, QString format,
    std::optional<QString> filterJson) {
    QPointer<QWidget> shownOver(context);
    isGenerating.set(true);
    std::optional<DownloadedFile> report;
    try {
        if (!definition.id || definition.id->isEmpty()) {
            // Thrown inside the try so that a missing id takes the same path as a failed request:
            // the message, the flag reset and an empty result.
            throw std::invalid_argument("the definition has no id");
        }
        report = co_await m_service.generate(*definition.id, format, filterJson);
    } catch (...) {
        reportFailure(shownOver, QStringLiteral("Rapor oluşturulamadı."));
    }
    isGenerating.set(false);
    co_return report;
}
