/*
 * Manages the content blocks of web sites as a list that can be filtered by site and sorted by
 * dragging, and as a form with a rich text body. A drag starts at a row's handle, ParameterRowDrop
 * turns the drop point into a target index, and reorder renumbers the rows and saves the changed
 * ones. In the form, fillForm loads a record into the page's members, buildForm draws widgets over
 * them, and applyForm writes them back before sending. The type decides which fields exist, so
 * changing it rebuilds the form. A submit needs a chosen site, and a create or update also needs a
 * body that could be read.
 */
#include "screens/cms/site_parameter_crud_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "util/decimal.h"
#include "util/mount_guard.h"
#include "util/number_text.h"
#include "util/registry.h"
#include "util/turkish_format.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_filter_bar.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_switch.h"
#include "widgets/cms/cms_featured_image.h"
#include "widgets/cms/cms_site_fields.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/cms/site_parameter_card.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// Shown twice: when a record with such a body is loaded, and again when the user tries to save it.
const QString kParameterUnreadableBody =
    QStringLiteral("İçerik okunamadı; kayıt değiştirilmeyecek.");
// Marks a drag as one of these rows. The drop side tests for this format first and leaves other
// drags, such as text or files, alone.
const QString kParameterRowMime = QStringLiteral("application/x-velkora-parameter-row");
constexpr char32_t kParameterDragGlyph = 0xE25D;

RecordPageTexts siteParameterPageTexts() {
    RecordPageTexts texts{
        .title = QStringLiteral("Parametre Yönetimi"),
        .newButton = QStringLiteral("Yeni Parametre"),
        .createTitle = QStringLiteral("Yeni Parametre"),
        .updateTitle = QStringLiteral("Parametre Düzenle"),
        .deleteTitle = QStringLiteral("Parametre Sil"),
        .tutorial =
            {
                {AppIcons::glyph(u"dashboard").value_or(0), QStringLiteral("Genel Bakış"),
                 QStringLiteral(
                     "Bu ekran, web sitenizin sabit bölümlerini/blok içeriklerini (\"Biz "
                     "kimiz?\", banner/afiş görseli, referanslar, iletişim bilgisi, sayfa/menü "
                     "öğeleri gibi) yönetir. \"Yeni Parametre\" ile bir site ve parametre tipi "
                     "seçip zengin metin editörüyle içerik girebilir, görsel ekleyebilirsiniz."),
                 std::nullopt},
                {AppIcons::glyph(u"business_center").value_or(0),
                 QStringLiteral("Ürün / Hizmet Parametreleri"),
                 QStringLiteral(
                     "\"Ürün / Hizmet (Vitrin)\" tipini seçtiğinizde fiyat, para birimi ve "
                     "\"Stokta / Sunulabilir\" anahtarı gibi ek alanlar açılır; Google ürün "
                     "sonucu (product snippet) için kullanılır."),
                 std::nullopt},
                {kParameterDragGlyph, QStringLiteral("Sıralama"),
                 QStringLiteral("Liste öğelerini sürükleyip bırakarak (drag handle) sırasını "
                                "değiştirebilirsiniz — bu sıra, web sitesinde içeriklerin "
                                "gösterim sırasını belirler."),
                 std::nullopt},
                {AppIcons::glyph(u"filter_alt").value_or(0), QStringLiteral("Filtreleme"),
                 QStringLiteral("Üstteki filtreden belirli bir siteye ait parametreleri "
                                "görüntüleyebilirsiniz."),
                 std::nullopt},
            },
    };
    texts.successMessage = std::nullopt;
    texts.failureMessage = QStringLiteral("Kayıt yapılamadı.");
    texts.noRecordMessage = std::nullopt;
    return texts;
}

// The handle a row is dragged by; the drag carries the row's index.
class ParameterDragHandle : public GlyphButton {
public:
    // The index is fixed for the life of the handle, so it names the right row only while the list
    // keeps the order it was built with.
    explicit ParameterDragHandle(int row)
        : GlyphButton(kParameterDragGlyph, 22, AppTokens::textSecondary()), m_row(row) {
        setColorSource([] { return AppTokens::textSecondary(); });
        setObjectName(QStringLiteral("parameterDragHandle"));
        setCursor(Qt::OpenHandCursor);
        setToolTip(QStringLiteral("Sürükleyerek sırala"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Kept for two uses: the distance test that starts a drag, and the point at which the
        // row's picture hangs from the cursor.
        m_pressedAt = event->position().toPoint();
        GlyphButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A small tremble during a click must not start a drag. The distance is the sum of both
        // axes: 2 across and 1 down gives 3 and is ignored, while 3 across and 1 down gives 4 and
        // starts one.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() < 4) {
            return;
        }
        // The drag takes ownership of the mime data, and Qt disposes of the drag object once it is
        // over, so neither is deleted here.
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(kParameterRowMime, QByteArray::number(m_row));
        drag->setMimeData(mime);
        // The picture shows the whole row, not just the handle. The press point is mapped into the
        // row's coordinates so that the picture stays under the cursor where it was taken hold of.
        if (QWidget* row = parentWidget()) {
            drag->setPixmap(row->grab());
            drag->setHotSpot(mapTo(row, m_pressedAt));
        }
        // The drag swallows the mouse release, so the button would stay drawn as pressed. It is
        // reset before exec, which returns only when the drag has ended.
        setDown(false);
        drag->exec(Qt::MoveAction);
    }

private:
    int m_row;
    QPoint m_pressedAt;
};

// Takes a dragged row on the list's rows and tells the page where it went.
class ParameterRowDrop : public QObject {
public:
    // Becomes a child of the rows widget it watches. It is deleted together with that widget, so
    // m_rows stays valid for as long as this object exists and nobody has to free it.
    ParameterRowDrop(QWidget* rows, std::function<void(int, int)> onMove)
        : QObject(rows), m_rows(rows), m_onMove(std::move(onMove)) {
        rows->setAcceptDrops(true);
        rows->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            // Enter and move are both accepted, since Qt delivers a drop only where the drag was
            // accepted before. Both event classes derive from QDropEvent, which makes the shared
            // cast valid.
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                if (drag->mimeData()->hasFormat(kParameterRowMime)) {
                    drag->acceptProposedAction();
                    return true;
                }
                return false;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (!drop->mimeData()->hasFormat(kParameterRowMime)) {
                    return false;
                }
                const int from = drop->mimeData()->data(kParameterRowMime).toInt();
                // The row's index after the move: the other rows above the drop point.
                int to = 0;
                int index = 0;
                // Only direct children named "parameterRow" count, the name buildCard gives them.
                // The counter matches the dragged index only if the rows were added to this widget
                // in list order.
                for (QWidget* row : m_rows->findChildren<QWidget*>(
                         QStringLiteral("parameterRow"), Qt::FindDirectChildrenOnly)) {
                    // With rows A, B, C, D, dropping A between the centres of C and D counts B and
                    // C, so to is 2. The dragged row is left out because reorder removes it before
                    // inserting, which gives B, C, A, D.
                    if (index != from && row->geometry().center().y() < drop->position().y()) {
                        ++to;
                    }
                    ++index;
                }
                drop->acceptProposedAction();
                if (from != to) {
                    // The move waits until this event is finished, because reorder replaces the
                    // list's records and the rows may be rebuilt with them. With this object as
                    // context, the call is dropped if the object is deleted first.
                    QTimer::singleShot(0, this, [this, from, to] { m_onMove(from, to); });
                }
                return true;
            }
            default:
                return false;
        }
    }

private:
    QWidget* m_rows;
    std::function<void(int, int)> m_onMove;
};

}  // namespace

// Has to equal the key of the product entry in formTypes, where the text is written out again.
// buildForm and applyForm compare m_type with it to show and save the price fields.
const QString SiteParameterCrudPage::kProductType = QStringLiteral("URUN_HIZMET");

SiteParameterCrudPage::SiteParameterCrudPage(QWidget* parent)
    : SiteParameterCrudPage(Registry::global().find<SiteParameterController>(), parent) {}

// The controller is handed to the base page and also kept under its own type, through which the
// page reaches the site list, the site filter and the listed parameters. The rich text body is a
// child of the page, so it outlives the editors built over it.
SiteParameterCrudPage::SiteParameterCrudPage(SiteParameterController& controller, QWidget* parent)
    : RecordCrudPage(controller, siteParameterPageTexts(),
                     RecordPageOptions{.messages = RecordMessageStyle::Messages}, parent)
    , m_parameters(controller)
    , m_body(new RichTextContent(this))
    , m_title(formText())
    , m_pageUrl(formText())
    , m_image(formText())
    , m_price(formText())
    , m_currency(formText()) {
    setObjectName(QStringLiteral("siteParameterCrudPage"));
    connect(m_image, &TextController::textChanged, this, [this] { refreshImageBox(); });
}

// Pairs of stored key and shown label, in dropdown order. The list is built on the first call and
// the reference stays valid afterwards.
const QList<QPair<QString, QString>>& SiteParameterCrudPage::formTypes() {
    static const QList<QPair<QString, QString>> types{
        {QString(), QStringLiteral("Seçilmedi")},
        {QStringLiteral("SAYFA_BASLIK"), QStringLiteral("Sayfa Liste Başlığı")},
        {QStringLiteral("SAYFA"), QStringLiteral("Sayfa")},
        {QStringLiteral("SAYFA_MENU_BASLIK"), QStringLiteral("Sayfa (Menü) Liste Başlığı")},
        {QStringLiteral("SAYFA_MENU"), QStringLiteral("Sayfa (Menü)")},
        {QStringLiteral("IKON"), QStringLiteral("İkon/Logo")},
        {QStringLiteral("BANNER"), QStringLiteral("Afiş (Banner) Resmi")},
        {QStringLiteral("BIZ_KIMIZ"), QStringLiteral("Biz kimiz?")},
        {QStringLiteral("BIZI_ONE_CIKARAN_OZELLIKLER"), QStringLiteral("Beni/Bizi özel kılan nedir?")},
        {QStringLiteral("REFERANS"), QStringLiteral("Referans")},
        {QStringLiteral("KISI_TANITIMLARI"), QStringLiteral("Kişi Tanıtımları")},
        {QStringLiteral("ILETISIM"), QStringLiteral("İletişim/Adres")},
        {QStringLiteral("URUN_HIZMET"), QStringLiteral("Ürün / Hizmet (Vitrin)")},
    };
    return types;
}

// The order matters for a text that both readers accept: the Turkish reading wins, and the plain
// float reading is tried only when the first gives nothing.
std::optional<double> SiteParameterCrudPage::readPrice(const QString& text) {
    const std::optional<double> turkish = NumberText::readTurkish(text);
    return turkish ? turkish : NumberText::readFloat(text);
}

// Returning nothing means the text is valid. The check uses readPrice, as applyForm does, so a
// text that passes here is one that can be saved as a price.
std::optional<QString> SiteParameterCrudPage::priceError(const QString& text) {
    // A blank price is left out on purpose; a text that is no price is not.
    if (text.trimmed().isEmpty() || readPrice(text)) {
        return std::nullopt;
    }
    return QStringLiteral("Geçerli bir fiyat girin");
}

// Writes a price so that reading the field again gives the same number. The Turkish form is used
// only if it reads back exactly; a text that cannot be read at all compares unequal too and takes
// the fallback. That one uses the fewest digits that still identify the double, so 1e300 is
// written as "1e+300".
QString SiteParameterCrudPage::priceFieldText(double price) {
    const QString turkish = TurkishFormat::numberUpToOrPlain(price, Decimal::kMaxScale);
    // Beyond Decimal's range or finer than its decimals the Turkish text would
    // save another price.
    if (NumberText::readTurkish(turkish) == price) {
        return turkish;
    }
    return QString::number(price, 'g', QLocale::FloatingPointShortest);
}

QCoro::Task<> SiteParameterCrudPage::loadBesideFirstList() {
    QWidget* context = this;
    co_await m_parameters.gridSiteConfig(context);
}

// The filter is set before the reload so that it is already in place when the list is fetched. The
// id is taken by value and lives in the coroutine, independent of the caller's variable.
QCoro::Task<> SiteParameterCrudPage::chooseListSite(QString siteId) {
    m_parameters.selectedSiteId.set(std::move(siteId));
    co_await reload();
}

QWidget* SiteParameterCrudPage::buildListHeader() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The controller marks "no site filter" with an empty id while the field uses an absent value;
    // the two are converted here and back again in the callback.
    const QString selected = m_parameters.selectedSiteId();
    auto* site = cmsSiteFilterField(
        m_parameters.siteConfigs().items(),
        selected.isEmpty() ? std::nullopt : std::optional<QString>(selected),
        [this](const std::optional<QString>& chosen) {
            const QString id = chosen.value_or(QString());
            // After this returns: the filter bar is built again with the list.
            QTimer::singleShot(0, this, [this, id] { chooseListSite(id); });
        });
    site->comboBox()->setObjectName(QStringLiteral("parameterSiteFilter"));
    row->addWidget(site, 1);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textSecondary(); }, [this] { reload(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("parameterFilterRefresh"));
    row->addWidget(refresh, 0, Qt::AlignVCenter);
    return new AppFilterBar(content);
}

// Finds the row's index by address, not by id, so the parameter must be a reference into the
// controller's own list. A copy would match nothing and leave the index at 0, and its handle would
// then drag the first row.
QWidget* SiteParameterCrudPage::buildCard(const Parameter& parameter) {
    int index = 0;
    const auto& rows = m_parameters.parameters().items();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (&rows[i] == &parameter) {
            index = int(i);
        }
    }
    auto* holder = new QWidget;
    // ParameterRowDrop looks rows up by this name; a holder named otherwise would not be counted
    // when a drop position is worked out.
    holder->setObjectName(QStringLiteral("parameterRow"));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new SiteParameterCard(
                        parameter,
                        [this](const Parameter& p) {
                            openRecord(p.id.value_or(QString()), PageMode::Update);
                        },
                        [this](const Parameter& p) { openListed(p, PageMode::Delete); }),
                    1);
    line->addWidget(new ParameterDragHandle(index), 0, Qt::AlignVCenter);
    return holder;
}

// Attaches the drop handling to each newly built list. The object is not stored because the rows
// widget owns it. If no widget of that name is found, the list is still shown but takes no drops.
void SiteParameterCrudPage::listFaceBuilt(QScrollArea* scroller) {
    if (auto* rows = scroller->findChild<QWidget*>(QStringLiteral("recordListRows"))) {
        new ParameterRowDrop(rows, [this](int from, int to) { reorder(from, to); });
    }
}

// Moves one row, shows the new order at once and then saves the rows whose number changed. The
// target index is meant for the list after the row has been taken out, as ParameterRowDrop counts
// it. Indexes outside the list and a move onto itself are ignored.
QCoro::Task<> SiteParameterCrudPage::reorder(int from, int to) {
    // A copy is sorted, so the controller's list stays as it was until replaceAll hands over the
    // finished order.
    std::vector<Parameter> rows = m_parameters.parameters().items();
    if (from < 0 || from >= int(rows.size()) || to < 0 || to >= int(rows.size()) || from == to) {
        co_return;
    }
    Parameter moved = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, std::move(moved));
    std::vector<Parameter> changed;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row's number becomes its position. With A, B, C, D numbered 0 to 3 and A moved to
        // 2, B gets 0, C gets 1 and A gets 2, while D keeps 3 and is not saved. Gaps left in the
        // old numbers are closed the same way.
        if (rows[i].orderNo != int64_t(i)) {
            rows[i].orderNo = int64_t(i);
            changed.push_back(rows[i]);
        }
    }
    m_parameters.records.replaceAll(std::move(rows));
    // The controller lives with the process: the saves end even if the page closes.
    SiteParameterController& parameters = m_parameters;
    // QCoro starts a task when it is called, so all saves are under way before the first one is
    // awaited. From here on only the coroutine's own variables are used, never members of the
    // page.
    std::vector<QCoro::Task<std::optional<Parameter>>> saves;
    saves.reserve(changed.size());
    for (Parameter& row : changed) {
        saves.push_back(parameters.updateRecord(std::move(row)));
    }
    for (QCoro::Task<std::optional<Parameter>>& save : saves) {
        // The try block sits inside the loop so that one failed save does not keep the others from
        // being awaited.
        try {
            co_await std::move(save);
        } catch (...) {
            // A failed save keeps the order shown until the list is loaded again.
        }
    }
}

// The choice goes into m_formSiteId only; applyForm later turns that id into the record's site.
QWidget* SiteParameterCrudPage::buildSiteChoice(bool deleting) {
    // A site that is not among the loaded ones shows none, and stays chosen.
    auto* field = cmsFormSiteField(QStringLiteral("Site *"), m_parameters.siteConfigs().items(),
                                   m_formSiteId, QStringLiteral("Site Seçilmedi"),
                                   [this](const QString& id) { m_formSiteId = id; });
    QComboBox* sites = field->comboBox();
    sites->setObjectName(QStringLiteral("parameterFormSite"));
    sites->setEnabled(!deleting);
    return field;
}

// Built only for the product type. Price, currency and availability are kept in members of the
// page, not in these widgets, so taking the fields down does not itself discard them.
QWidget* SiteParameterCrudPage::buildProductFields(bool deleting) {
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("parameterProductFields"));
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElidedLabel(QStringLiteral("Google Ürün Sonucu (Product Snippet)"),
                                      AppTextStyles::sectionHeading(), 1));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* priceColumn = new QVBoxLayout;
    priceColumn->setSpacing(2);
    AppFormFieldOptions priceOptions;
    priceOptions.readOnly = deleting;
    priceOptions.keyboardType = Qt::ImhFormattedNumbersOnly;
    priceOptions.validator = &SiteParameterCrudPage::priceError;
    priceColumn->addWidget(new AppFormField(m_price, QStringLiteral("Fiyat"), priceOptions));
    auto* hint = new ElidedLabel(QStringLiteral("Boş bırakılırsa fiyat/stok bilgisi yayınlanmaz"),
                                 AppTextStyles::caption(), 0);
    priceColumn->addWidget(hint);
    row->addLayout(priceColumn, 2);
    AppFormFieldOptions currencyOptions;
    currencyOptions.readOnly = deleting;
    row->addWidget(new AppFormField(m_currency, QStringLiteral("Para Birimi"), currencyOptions), 1,
                   Qt::AlignTop);
    column->addLayout(row);

    auto* availability = new QHBoxLayout;
    availability->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(QStringLiteral("Stokta / Sunulabilir"), AppTextStyles::bodyMd(), 1));
    texts->addWidget(new ElidedLabel(
        QStringLiteral("Kapalıysa web sitesinde \"Tükendi\" olarak işaretlenir"),
        AppTextStyles::caption(), 0));
    availability->addLayout(texts, 1);
    // Starts from m_available and writes each change back to it, which is where applyForm reads
    // the state.
    auto* toggle = new AppSwitch(m_available);
    toggle->setObjectName(QStringLiteral("parameterAvailable"));
    toggle->setEnabled(!deleting);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { m_available = on; });
    availability->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(availability);
    return fields;
}

// Builds the form for the current type and mode, and runs again whenever the type changes. What it
// shows therefore has to come from the page's members, since the widgets of the previous build do
// not carry over.
void SiteParameterCrudPage::buildForm(RecordFormBuilder& form) {
    // Comes first because the helpers below, refreshImageBox among them, depend on it to block
    // changes in a delete form.
    m_deleting = form.isDeleting();
    form.add(buildSiteChoice(m_deleting));

    auto* type = new AppDropdownField(QStringLiteral("Parametre Tip *"));
    QComboBox* types = type->comboBox();
    types->setObjectName(QStringLiteral("parameterFormType"));
    for (const auto& [key, label] : formTypes()) {
        types->addItem(label, key);
    }
    // A type the form does not offer shows none and is kept.
    types->setCurrentIndex(types->findData(m_type));
    types->setEnabled(!m_deleting);
    connect(types, &QComboBox::activated, this, [this, types](int index) {
        const QString chosen = types->itemData(index).toString();
        // chooseType rebuilds the form that contains this dropdown. Running it directly could
        // delete the combo box while its signal is still being handled, so it waits for the event
        // loop.
        QTimer::singleShot(0, this, [this, chosen] { chooseType(chosen); });
    });
    form.add(type);

    form.text(m_title, QStringLiteral("Başlık/Etiket"));
    form.text(m_pageUrl, QStringLiteral("Sayfa URL"));
    if (m_type == kProductType) {
        form.add(buildProductFields(m_deleting));
    }

    auto* image = new QWidget;
    image->setObjectName(QStringLiteral("parameterImageHolder"));
    auto* imageColumn = new QVBoxLayout(image);
    imageColumn->setContentsMargins(0, 8, 0, 0);
    imageColumn->setSpacing(8);
    imageColumn->addWidget(new ElidedLabel(QStringLiteral("Görsel"), AppTextStyles::bodyMd(), 1));
    // The picture has a box of its own inside the holder, so refilling it leaves the heading above
    // untouched.
    auto* box = new QWidget;
    m_imageHolder = new QVBoxLayout(box);
    m_imageHolder->setContentsMargins(0, 0, 0, 0);
    m_imageHolder->setSpacing(8);
    imageColumn->addWidget(box);
    form.add(image);
    // The address may have been set before this holder existed, so the picture is drawn here once;
    // later changes arrive through the textChanged connection.
    refreshImageBox();

    RichTextEditorOptions options;
    options.readOnly = m_deleting;
    // A delete form gets no media library action, in line with its read-only editor.
    if (!m_deleting) {
        options.onMediaLibrary = [this] { insertFromLibrary(); };
    }
    m_editor = new RichTextEditor(m_body, std::move(options));
    form.add(m_editor);
}

// The type is stored before the rebuild, because buildForm reads it to select the entry and to
// decide on the product fields.
void SiteParameterCrudPage::chooseType(const QString& type) {
    m_type = type;
    refreshForm();
}

// Does nothing until the form has made a holder. The picture, the pick action and the remove
// button all follow from the current address and m_deleting; an empty address means no picture and
// no remove button.
void SiteParameterCrudPage::refreshImageBox() {
    if (!m_imageHolder) {
        return;
    }
    const QString url = m_image->text();
    fillCmsFeaturedImage(
        m_imageHolder, this, m_image,
        {
            .namePrefix = QStringLiteral("parameter"),
            .shown = url.isEmpty() ? std::nullopt : std::optional<QString>(url),
            .onPick = m_deleting ? std::function<void()>()
                                 : std::function<void()>([this] { pickImage(); }),
            .removeText = QStringLiteral("Görseli Kaldır"),
            .showRemove = !url.isEmpty(),
            .removeEnabled = !m_deleting,
        });
}

QCoro::Task<> SiteParameterCrudPage::pickImage() {
    // A parameter gets its picture only once the server knows it.
    if (m_parameters.pageMode() == PageMode::Create || !current() || !current()->id) {
        showCustomSnackBar(this, QStringLiteral("Lütfen önce parametreyi bir kaydedin"), true);
        co_return;
    }
    QWidget* page = this;
    QCoro::Task<> choosing = chooseCmsLibraryImage(
        page, m_formSiteId, QStringLiteral("Lütfen önce siteyi bir seçin"), m_image);
    co_await std::move(choosing);
}

QCoro::Task<> SiteParameterCrudPage::insertFromLibrary() {
    MountGuard guard(this);
    if (!siteChosen()) {
        co_return;
    }
    // The insertion point is taken before the dialog opens, so the picture lands where the user
    // was writing when the library was called up.
    const int position = m_editor ? m_editor->insertionPoint() : 0;
    QString siteId = m_formSiteId;
    QWidget* context = this;
    QCoro::Task<std::optional<QStringList>> dialog =
        MediaLibraryDialog::show(context, std::move(siteId));
    const std::optional<QStringList> chosen = co_await std::move(dialog);
    // The guard is tested first, since the page may be gone after the wait and its members must
    // not be read then. The editor is tested separately because the form can be closed while the
    // page stays. Only the first chosen picture is inserted.
    if (guard && chosen && !chosen->isEmpty() && m_editor) {
        m_editor->insertImages({chosen->front()}, position);
    }
}

// Loads a record with the defaults the form works with: a missing currency becomes "TRY", a
// missing availability counts as available, and a missing price leaves the field blank.
void SiteParameterCrudPage::fillForm(const Parameter& parameter) {
    m_title->setText(parameter.title.value_or(QString()));
    m_pageUrl->setText(parameter.pageUrl.value_or(QString()));
    m_image->setText(parameter.featuredImageUrl.value_or(QString()));
    m_type = parameter.type.value_or(QString());
    m_price->setText(parameter.price ? priceFieldText(*parameter.price) : QString());
    m_currency->setText(parameter.priceCurrency.value_or(QStringLiteral("TRY")));
    m_available = parameter.available.value_or(true);
    m_formSiteId = parameter.siteConfig ? parameter.siteConfig->id.value_or(QString()) : QString();
    // A body that cannot be loaded sets a flag that makes readyToSubmit refuse. Without it, saving
    // would replace the stored text with whatever the editor holds after the failed load.
    m_bodyUnreadable = !m_body->load(parameter.markdownContent);
    if (m_bodyUnreadable) {
        showCustomSnackBar(this, kParameterUnreadableBody, true);
    }
}

void SiteParameterCrudPage::applyForm(Parameter& parameter) {
    parameter.title = m_title->text();
    parameter.pageUrl = m_pageUrl->text();
    parameter.featuredImageUrl = m_image->text();
    parameter.type = m_type;
    // The product values are written for the product type only. For other types they are cleared
    // even if the record had them, so changing a product into a page and saving removes its price,
    // currency and availability.
    if (m_type == kProductType) {
        parameter.price = readPrice(m_price->text());
        const QString currency = m_currency->text().trimmed();
        parameter.priceCurrency = currency.isEmpty() ? QStringLiteral("TRY") : currency;
        parameter.available = m_available;
    } else {
        parameter.price.reset();
        parameter.priceCurrency.reset();
        parameter.available.reset();
    }
    parameter.markdownContent = m_body->toMarkdown();
    // A parameter of a site that is not loaded (a passive one) keeps its site.
    if (parameter.siteConfig && parameter.siteConfig->id == m_formSiteId) {
        return;
    }
    // The site is cleared before the search, so an id that is not among the loaded sites leaves
    // the parameter without a site instead of with its former one.
    parameter.siteConfig.reset();
    for (const SiteConfig& entry : m_parameters.siteConfigs().items()) {
        if (entry.id == m_formSiteId) {
            parameter.siteConfig = entry;
            break;
        }
    }
}

QCoro::Task<std::optional<Parameter>> SiteParameterCrudPage::send(PageMode mode,
                                                                   Parameter parameter) {
    if (mode == PageMode::Create) {
        // A new parameter goes after the listed ones.
        parameter.orderNo = int64_t(m_parameters.parameters().size());
    }
    QCoro::Task<std::optional<Parameter>> sending =
        RecordCrudPage::send(mode, std::move(parameter));
    std::optional<Parameter> result = co_await std::move(sending);
    co_return result;
}

// Shows the message itself when no site is set, so callers just stop on false and must not report
// it again.
bool SiteParameterCrudPage::siteChosen() {
    if (m_formSiteId.isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Lütfen önce bir web sitesi seçin!"), true);
        return false;
    }
    return true;
}

// The site is checked before the body and the first failure ends the check, so the user sees one
// message at a time.
QCoro::Task<bool> SiteParameterCrudPage::readyToSubmit(PageMode) {
    if (!siteChosen()) {
        co_return false;
    }
    if (m_bodyUnreadable) {
        showCustomSnackBar(this, kParameterUnreadableBody, true);
        co_return false;
    }
    co_return true;
}

// The site is tested here for deletes only. Creates and updates are tested in readyToSubmit, and a
// second test here would show the same message twice.
QCoro::Task<bool> SiteParameterCrudPage::submitRecord(PageMode mode) {
    // A delete asks no readiness of the kit, but a parameter goes only with its site.
    if (mode == PageMode::Delete && !siteChosen()) {
        co_return false;
    }
    QCoro::Task<bool> sending = RecordCrudPage::submitRecord(mode);
    const bool sent = co_await std::move(sending);
    co_return sent;
}

// Resets the form state that is not held in the text controllers, so the next form does not begin
// with the last record's type, site or body. m_deleting is left alone because buildForm sets it
// each time.
void SiteParameterCrudPage::formClosed(bool) {
    m_body->clear();
    m_type.clear();
    m_available = true;
    m_formSiteId.clear();
    m_bodyUnreadable = false;
}
