/*
 * Loads the parameters of one chosen site, and asks for a site instead of sending a request when
 * none is chosen. grid() makes that choice before the base class calls listRequest().
 */
#include "controllers/cms/site_parameter_controller.h"

#include <QPointer>
#include <QTimer>

#include "util/registry.h"

SiteParameterController::SiteParameterController()
    : RecordController(Registry::global().find<SiteParameterService>(),
                       QStringLiteral("Parametreler yüklenirken bir sorun oluştu.")) {}

QString SiteParameterController::chooseSiteText() {
    return QStringLiteral("Parametreleri düzenlemek için önce websitesi seçiniz");
}

QCoro::Task<> SiteParameterController::grid(QWidget* context) {
    if (!selectedSiteId().isEmpty()) {
        co_await RecordController::grid(context);
        co_return;
    }
    records.replaceAll({});
    isLoading.set(false);
    QPointer<QWidget> shownOver(context);
    // Runs from the event loop after this call has returned, so the lambda holds a QPointer copy
    // and checks it again.
    QTimer::singleShot(0, [shownOver] {
        if (shownOver) {
            showCustomSnackBar(shownOver, chooseSiteText());
        }
    });
}

RequestGrid SiteParameterController::listRequest() const {
    RequestGrid grid;
    // The site filter is added without a check, because grid() gets here only with a site chosen.
    grid.filters = std::vector<FilterParam>{
        FilterParam::notPassive(),
        {"siteConfig.id", "equal", {selectedSiteId().toStdString()}}};
    grid.page = 0;
    grid.pageSize = 1000;
    grid.sortField = "orderNo";
    grid.sortOrder = 1;
    return grid;
}

void SiteParameterController::dropOwnState() {
    selectedSiteId.set(QString());
    m_sites.drop();
}
