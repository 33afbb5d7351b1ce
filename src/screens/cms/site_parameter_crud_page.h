#pragma once

#include "controllers/cms/site_parameter_controller.h"
#include "widgets/cms/rich_text_editor.h"
#include "widgets/records/record_crud_page.h"

#include <QList>
#include <QPair>
#include <QPointer>

class QVBoxLayout;
class TextController;

// "Parametre Yönetimi": the content blocks and showcase products of one site
// in their order, reordered by dragging, and the form of one parameter: its
// site, type, title, page address, product fields, picture and content.
class SiteParameterCrudPage : public RecordCrudPage<Parameter> {
public:
    static const QString kProductType;

    // Finds its controller in the registry.
    explicit SiteParameterCrudPage(QWidget* parent = nullptr);
    explicit SiteParameterCrudPage(SiteParameterController& controller, QWidget* parent = nullptr);

    // The form's type keys with their labels, in their order.
    static const QList<QPair<QString, QString>>& formTypes();
    // The price field's text as a price, read the Turkish way ("1.234,56",
    // "1.500") or with an exponent ("1e+39"); none for a text that is no number.
    static std::optional<double> readPrice(const QString& text);
    // The price field's message: none for a blank field or a price readPrice reads.
    static std::optional<QString> priceError(const QString& text);
    // A stored price as the field shows it, in the form readPrice reads back
    // exactly ("1.500", "12,5"; "1e+39" for one the Turkish text would change).
    static QString priceFieldText(double price);

    RichTextContent* body() const { return m_body; }
    RichTextEditor* editor() const { return m_editor; }
    const QString& formSiteId() const { return m_formSiteId; }
    const QString& selectedType() const { return m_type; }

    // Moves the row at `from` to `to` (its index after the move) and saves
    // the rows whose order number changed, all at once.
    QCoro::Task<> reorder(int from, int to);
    // The flows of the filter and the form.
    QCoro::Task<> chooseListSite(QString siteId);
    void chooseType(const QString& type);
    QCoro::Task<> pickImage();
    QCoro::Task<> insertFromLibrary();

protected:
    QWidget* buildListHeader() override;
    QCoro::Task<> loadBesideFirstList() override;
    void listFaceBuilt(QScrollArea* scroller) override;
    QWidget* buildCard(const Parameter& parameter) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Parameter& parameter) override;
    void applyForm(Parameter& parameter) override;
    QCoro::Task<std::optional<Parameter>> send(PageMode mode, Parameter parameter) override;
    QCoro::Task<bool> readyToSubmit(PageMode mode) override;
    QCoro::Task<bool> submitRecord(PageMode mode) override;
    void formClosed(bool saved) override;

private:
    QWidget* buildSiteChoice(bool deleting);
    QWidget* buildProductFields(bool deleting);
    void refreshImageBox();
    bool siteChosen();

    SiteParameterController& m_parameters;
    RichTextContent* m_body;
    QPointer<RichTextEditor> m_editor;
    TextController* m_title;
    TextController* m_pageUrl;
    TextController* m_image;
    TextController* m_price;
    TextController* m_currency;
    QString m_formSiteId;
    QString m_type;
    bool m_available = true;
    bool m_deleting = false;
    // The stored content could not be read: the parameter must not be saved over it.
    bool m_bodyUnreadable = false;
    QPointer<QVBoxLayout> m_imageHolder;
};
