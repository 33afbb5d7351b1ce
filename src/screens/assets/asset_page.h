#pragma once

#include "controllers/assets/asset_controller.h"
#include "widgets/records/record_crud_page.h"
#include "widgets/records/record_picture.h"

#include <QPointer>

class AppButton;
class SessionCorporations;
class TextController;

// "Ekipmanlar": the selected business's equipment as cards under a status
// filter, the workbook template and import, and the form that creates, edits
// or deletes one asset with its picture. Editing and the workbook need
// AssetAuthz.canEdit, deleting canDelete. The service fetches no single
// record, so a form opens on a copy of the listed asset: the card changes
// only once the write was sent or journaled.
class AssetPage : public RecordCrudPage<Asset> {
public:
    // Finds its controller and the session in the registry.
    explicit AssetPage(QWidget* parent = nullptr);
    AssetPage(AssetController& controller, SessionCorporations& businesses,
              QWidget* parent = nullptr);

    const QString& chosenStatus() const { return m_status; }
    const std::optional<QString>& pictureId() const { return m_picture.mediaFileId(); }
    bool isUploading() const { return m_picture.isUploading(); }

    // The flows the header's and the picture's buttons start.
    QCoro::Task<> applyFilter(QString status);
    QCoro::Task<> pickAndUploadImage();
    QCoro::Task<> downloadTemplate();
    QCoro::Task<> pickAndUploadExcel();

protected:
    QWidget* buildListHeader() override;
    bool offersCreate() const override;
    QString deleteWarning() const override;
    QWidget* buildCard(const Asset& asset) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Asset& asset) override;
    void applyForm(Asset& asset) override;
    // A refusal is told as any failure: this page shows no server reason.
    QCoro::Task<bool> submitRecord(PageMode mode) override;

private:
    QCoro::Task<> load();
    std::optional<QString> businessName(const std::optional<QString>& id) const;
    QWidget* buildWorkbookButtons();
    QWidget* buildFilterChips();
    QWidget* buildBusinessField();
    QWidget* buildStatusChoice();

    AssetController& m_controller;
    SessionCorporations& m_businesses;
    TextController* m_name;
    TextController* m_brand;
    TextController* m_model;
    TextController* m_serialNumber;
    TextController* m_assetTag;
    QString m_status = QStringLiteral("ACTIVE");
    RecordPicture m_picture;
    QPointer<AppButton> m_importButton;
};
