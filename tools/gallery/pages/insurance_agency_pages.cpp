// The insurance agency's record screens over the demo world's agency records
// (moved to the gallery's business): policies and cheques, the bulk PDF
// upload's progress, accounts, bank accounts, income and expenses. Needs the
// test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/insurance/insurance_controllers.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "platform/file_dialogs.h"
#include "screens/insurance/insurance_ledger_pages.h"
#include "screens/insurance/insurance_policy_page.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/overlay_dialog.h"

#include <QFile>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include "widgets/elided_label.h"

namespace {

const char* const kAgencyCollections[] = {"/insurance-account", "/insurance-policy",
                                          "/insurance-cheque", "/insurance-bank-account",
                                          "/insurance-transaction"};

// Seeds the agency's records again at every build: another page may have put
// its own records under the same paths.
void agencyGalleryBackEnd() {
    static const Json seed = [] {
        const Json all = DevSeed::loadCollections(DevSeed::folder());
        Json agency = Json::object();
        for (const char* path : kAgencyCollections) {
            Json records = all.at(path);
            for (Json& record : records) {
                record["corporationId"] = "c1";
                record["businessId"] = "b1";
            }
            agency[path] = records;
        }
        return agency;
    }();
    galleryServer().seedAll(seed);
    galleryBusinessBoxes();
    registerInsuranceControllers();
}

// Picks three policy PDFs of a folder made once.
class AgencyGalleryFileDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> openFiles(FileDialogOptions) override {
        // One file: a run left by a closed page ends with its released reading
        // and takes no answer scripted for the next page.
        const QString path = m_folder.filePath(QStringLiteral("Kasko-2026-0117.pdf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("%PDF-1.4 poliçe");
        }
        co_return QStringList{path};
    }
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions) override {
        co_return std::nullopt;
    }

private:
    QTemporaryDir m_folder;
};

bool agencyListShown(QWidget* page) {
    for (RecordPage* records : page->findChildren<RecordPage*>()) {
        if (records->isVisibleTo(page) && records->face() == RecordPage::Face::List &&
            !records->controller().isLoading() && records->findChild<InsuranceRowCard*>()) {
            return true;
        }
    }
    return false;
}

QWidget* buildPolicies(bool cheques) {
    agencyGalleryBackEnd();
    auto* page = new InsurancePolicyPage;
    if (cheques) {
        page->tabs()->setCurrentIndex(1);
    }
    return page;
}

// The policy tab with a bulk run held at its first file's reading.
QWidget* buildBulkProgress() {
    agencyGalleryBackEnd();
    galleryServer().script("POST", "/insurance-policy/parse-file", ScriptedResponse::hang());
    auto* page = new InsurancePolicyPage;
    QPointer<InsurancePolicyPage> shown(page);
    QTimer::singleShot(300, page, [shown] {
        auto* tab = shown ? shown->findChild<InsurancePolicyTab*>() : nullptr;
        if (!tab) {
            return;
        }
        static AgencyGalleryFileDialogs dialogs;
        // The dialog answers at once: the override is needed only while the run starts.
        Registry::ScopedOverride<FileDialogs> chosen(dialogs);
        tab->bulkUpload();
    });
    return page;
}

bool bulkProgressShown(QWidget* page) {
    auto* status = page->window()->findChild<ElidedLabel*>(QStringLiteral("insuranceBulkStatus"));
    return status && status->isVisible() &&
           status->text().startsWith(QStringLiteral("PDF okunuyor"));
}

template <typename Page>
QWidget* buildAgencyPage() {
    agencyGalleryBackEnd();
    return new Page;
}

const GalleryRegistration kAgencyPoliciesPage{
    {u"insurance-policies"_qs, u"Insurance agency: policies with due badges and tags"_qs,
     [] { return buildPolicies(false); }, QSize(1280, 860)},
    agencyListShown};
const GalleryRegistration kAgencyChequesPage{
    {u"insurance-cheques"_qs, u"Insurance agency: cheques and notes"_qs,
     [] { return buildPolicies(true); }, QSize(1280, 760)},
    agencyListShown};
const GalleryRegistration kAgencyBulkPage{
    {u"insurance-bulk-upload"_qs, u"Insurance agency: bulk policy PDF upload in progress"_qs,
     buildBulkProgress, QSize(1280, 760)},
    bulkProgressShown};
const GalleryRegistration kAgencyAccountsPage{
    {u"insurance-accounts"_qs, u"Insurance agency: customers and accounts"_qs,
     buildAgencyPage<InsuranceAccountPage>, QSize(1280, 760)},
    agencyListShown};
const GalleryRegistration kAgencyBanksPage{
    {u"insurance-bank-accounts"_qs, u"Insurance agency: bank accounts and balances"_qs,
     buildAgencyPage<InsuranceBankAccountPage>, QSize(1280, 700)},
    agencyListShown};
const GalleryRegistration kAgencyIncomePage{
    {u"insurance-income"_qs, u"Insurance agency: income with its total"_qs,
     buildAgencyPage<InsuranceIncomePage>, QSize(1280, 760)},
    agencyListShown};
const GalleryRegistration kAgencyExpensePage{
    {u"insurance-expense"_qs, u"Insurance agency: expenses with their total"_qs,
     [] {
         agencyGalleryBackEnd();
         return new InsuranceExpensePage;
     },
     QSize(1280, 760)},
    agencyListShown};

}  // namespace

#endif
