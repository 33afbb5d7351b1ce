/*
 * Describes the edit form of each rich-result type as a list of fields and moves values between
 * those fields and the JSON object behind them. The path runs from readInitial, which yields an
 * object whatever the text holds, through prepare, to textOf and initialChoice for showing values
 * and save for writing them back. fieldsOf ties the steps together: a field's kind, parent and key
 * tell the others where in the JSON its value sits. dropEmptyOptionalObjects belongs after the
 * saves, since it judges the values they stored. The only shared state is the constant choice
 * tables.
 */
#include "models/cms/rich_result_form.h"

#include "util/console.h"

namespace rich_result {
namespace {

using Kind = Field::Kind;

Field text(const char *key, const char *label) { return {Kind::Text, {}, QString::fromUtf8(key), QString::fromUtf8(label)}; }

Field nested(const char *parent, const char *key, const char *label) {
    return {Kind::NestedText, QString::fromUtf8(parent), QString::fromUtf8(key), QString::fromUtf8(label)};
}

// Keeps the address of the table, not a copy, so the table must outlive the field. The tables
// passed here are function-level statics and last as long as the program.
Field choice(const char *key, const char *label, const Choices &table, const char *defaultKey, const char *message) {
    // The values fill Field in its declaration order: kind, parent, key, label, choices,
    // defaultKey, message. Moving a member in the struct would shift them without a word from the
    // compiler where the types agree.
    return {Kind::Choice, {}, QString::fromUtf8(key), QString::fromUtf8(label), &table, QString::fromUtf8(defaultKey),
            QString::fromUtf8(message)};
}

// The text goes into label while key and parent stay empty. That is harmless because textOf and
// save pass over notes, dividers and headings.
Field decoration(Kind kind, const char *text = "") { return {kind, {}, {}, QString::fromUtf8(text)}; }

// Strings come out without quotes and other values as their JSON text, so the number 4.5 shows as
// "4.5" and true as "true". A null pointer and a JSON null both give an empty text.
QString valueText(const Json *value) {
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

// The pointer leads into the given object and holds only until that object changes. A value that
// is no object yields null instead of an exception, so lookups can be chained through a parent of
// any type.
const Json *find(const Json &object, const QString &key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key.toStdString());
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

const Choices &types() {
    static const Choices table{
        {QStringLiteral("ARTICLE"), QStringLiteral("Makale (Varsayılan)")},
        {QStringLiteral("LOCAL_BUSINESS"), QStringLiteral("Yerel İşletme")},
        {QStringLiteral("ORGANIZATION"), QStringLiteral("Kuruluş / Şirket")},
        {QStringLiteral("SOFTWARE"), QStringLiteral("Yazılım Uygulaması")},
        {QStringLiteral("EVENT"), QStringLiteral("Etkinlik")},
    };
    return table;
}

QString typeLabel(const QString &typeKey) {
    for (const auto &[key, label] : types()) {
        if (key == typeKey) {
            return label;
        }
    }
    return typeKey;
}

// The keys are stored under "@type" by the LOCAL_BUSINESS form, so changing one affects saved
// data: a stored key no longer listed falls back to the default in initialChoice.
const Choices &businessTypes() {
    static const Choices table{
        {"Store", "Mağaza / Dükkan"},
        {"AnimalShelter", "Hayvan Barınağı"},
        {"ArchiveOrganization", "Arşiv Merkezi"},
        {"AutomotiveBusiness", "Otomotiv İşletmesi"},
        {"ChildCare", "Çocuk Bakım Merkezi"},
        {"Dentist", "Diş Hekimi"},
        {"DryCleaningOrLaundry", "Kuru Temizleme / Çamaşırhane"},
        {"EmergencyService", "Acil Servis"},
        {"EmploymentAgency", "İş Kurumu / İnsan Kaynakları"},
        {"EntertainmentBusiness", "Eğlence İşletmesi"},
        {"FinancialService", "Finansal Hizmetler"},
        {"FoodEstablishment", "Gıda / Restoran İşletmesi"},
        {"GovernmentOffice", "Kamu Kurumu / Devlet Dairesi"},
        {"HealthAndBeautyBusiness", "Sağlık ve Güzellik Merkezi"},
        {"HomeAndConstructionBusiness", "Ev ve İnşaat İşletmesi"},
        {"InternetCafe", "İnternet Kafe"},
        {"LegalService", "Hukuk Hizmetleri / Avukatlık"},
        {"Library", "Kütüphane"},
        {"LodgingBusiness", "Konaklama İşletmesi (Otel vb.)"},
        {"MedicalBusiness", "Tıbbi İşletme / Klinik"},
        {"ProfessionalService", "Profesyonel Hizmetler"},
        {"RadioStation", "Radyo İstasyonu"},
        {"RealEstateAgent", "Emlak Ofisi"},
        {"RecyclingCenter", "Geri Dönüşüm Merkezi"},
        {"SelfStorage", "Kişisel Depolama Alanı"},
        {"ShoppingCenter", "Alışveriş Merkezi"},
        {"SportsActivityLocation", "Spor Etkinlik Alanı / Salonu"},
        {"TelevisionStation", "Televizyon İstasyonu"},
        {"TouristInformationCenter", "Turizm Danışma Merkezi"},
        {"TravelAgency", "Seyahat Acentesi"},
    };
    return table;
}

const Choices &applicationCategories() {
    static const Choices table{
        {"BusinessApplication", "İş Uygulaması"}, {"MobileApplication", "Mobil Uygulama"},
        {"OperatingSystem", "İşletim Sistemi"},   {"RuntimePlatform", "Runtime Platform"},
        {"VideoGame", "Video Oyunu"},             {"WebApplication", "Web Uygulaması"},
    };
    return table;
}

// The list order is the order of the form. Nested fields with the same parent, such as the address
// lines, end up as keys of one shared object.
QList<Field> fieldsOf(const QString &typeKey) {
    if (typeKey == u"LOCAL_BUSINESS")
        return {choice("@type", "İşletme Türü", businessTypes(), "Store", "İşletme Türünü Seçin"),
                text("name", "İşletme Adı"),
                text("telephone", "Telefon"),
                text("priceRange", "Fiyat Aralığı (Örn: $$)"),
                text("url", "Web Sayfası"),
                decoration(Kind::Divider),
                decoration(Kind::Note, "İşletme Türünü Seçin"),
                decoration(Kind::Divider),
                decoration(Kind::Heading, "Adres Bilgileri"),
                nested("address", "streetAddress", "Sokak/Cadde"),
                nested("address", "addressLocality", "Şehir/İlçe"),
                nested("address", "addressRegion", "Bölge/Eyalet"),
                nested("address", "addressCountry", "Ülke Kodu (TR)"),
                nested("address", "postalCode", "Posta Kodu")};
    if (typeKey == u"ORGANIZATION") {
        Field profiles{Kind::ProfileList, {}, QStringLiteral("sameAs"), QStringLiteral("Profil Linkleri")};
        // Set by name because hint is the last member, behind the choice members that a profile
        // list leaves at their defaults.
        profiles.hint = QStringLiteral("url1, url2");
        return {text("name", "Kuruluş Adı"),
                text("description", "Açıklama"),
                text("url", "Resmi Web Sitesi"),
                text("logo", "Logo URL"),
                text("email", "EMail"),
                text("telephone", "Telefon"),
                nested("address", "streetAddress", "Adres"),
                nested("address", "addressLocality", "Şehir"),
                nested("address", "addressCountry", "Ülke Kodu (TR)"),
                nested("address", "postalCode", "Posta Kodu"),
                decoration(Kind::Note, "Sosyal Medya (Virgülle ayırın)"),
                profiles};
    }
    if (typeKey == u"SOFTWARE")
        return {text("name", "Uygulama Adı"),
                text("operatingSystem", "İşletim Sistemi (Örn: Android, iOS)"),
                text("applicationCategory", "Kategori (Örn: BusinessApplication)"),
                choice("applicationCategory", "Uygulama Türü", applicationCategories(), "MobileApplication",
                       "Uygulama Türünü Seçin"),
                nested("offers", "price", "Fiyat (Zorunlu, Ücretsiz ise sıfır girin)"),
                nested("offers", "priceCurrency", "Para Birimi (Zorunlu USD/TRY)"),
                nested("aggregateRating", "ratingValue", "Store puanı (İsteğe bağlı, 1-5 arası)"),
                nested("aggregateRating", "ratingCount", "Store puanlama sayısı (İsteğe bağlı, sayısal)")};
    if (typeKey == u"EVENT")
        return {text("name", "Etkinlik Adı"), text("startDate", "Başlangıç (ISO format: 2025-05-21T19:00:00)"),
                text("endDate", "Bitiş"), nested("location", "name", "Mekan Adı")};
    // With no fields, prepare has nothing to add and the data stays as it was read.
    return {};
}

Json readInitial(const QString &initialJson) {
    if (initialJson.isEmpty())
        return Json::object();
    try {
        Json parsed = Json::parse(initialJson.toStdString());
        if (parsed.is_object())
            return parsed;
        // Valid JSON of another type ends here, so "[1]" logs the type name "array" and the caller
        // still gets an empty object. Text that doesn't parse takes the catch below to the same
        // result.
        AppConsole::line(QStringLiteral("Veri parse hatası: not a JSON object but ")
                         + QString::fromLatin1(parsed.type_name()));
    } catch (const Json::exception &error) {
        AppConsole::line(QStringLiteral("Veri parse hatası: ") + QString::fromUtf8(error.what()));
    }
    return Json::object();
}

void prepare(Json &data, const QList<Field> &fields) {
    for (const Field &field : fields) {
        if (field.kind != Kind::NestedText)
            continue;
        // The index operator inserts a null for a missing key, so the null test below covers both
        // an absent parent and a stored null. It needs data to be an object, which readInitial
        // ensures. A parent holding some other value is left alone here.
        Json &parent = data[field.parent.toStdString()];
        if (parent.is_null())
            parent = Json::object();
    }
}

// Choice fields give an empty text here; their value comes from initialChoice.
QString textOf(const Json &data, const Field &field) {
    switch (field.kind) {
    case Kind::Text: return valueText(find(data, field.key));
    case Kind::NestedText: {
        const Json *parent = find(data, field.parent);
        return parent ? valueText(find(*parent, field.key)) : QString();
    }
    case Kind::ProfileList: {
        const Json *list = find(data, field.key);
        // A value that is no array is shown in its own text form, so a single profile stored as a
        // plain string still appears. An absent list gives an empty text.
        if (!list || !list->is_array())
            return valueText(list);
        QStringList items;
        for (const Json &item : *list)
            items << valueText(&item);
        // The comma is what save splits on, and it trims the blank after it, so ["a","b"] shows as
        // "a, b" and is saved as the same two items.
        return items.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

// Only for choice fields, as choices is dereferenced unchecked. With the business types, a stored
// "Dentist" comes back as it is, an unlisted "Bakery" gives "Store", and an absent value gives
// nothing. The data itself isn't changed.
QString initialChoice(const Json &data, const Field &field) {
    const Json *stored = find(data, field.key);
    if (!stored || stored->is_null())
        return {};
    const QString key = valueText(stored);
    for (const auto &entry : *field.choices)
        if (entry.first == key)
            return key;
    return field.defaultKey;
}

void save(Json &data, const Field &field, const QString &text) {
    switch (field.kind) {
    case Kind::Text:
    // The value is stored as a string whatever type it had, so a number shown as 5 is written back
    // as "5".
    case Kind::Choice: data[field.key.toStdString()] = text.toStdString(); break;
    case Kind::NestedText: {
        Json &parent = data[field.parent.toStdString()];
        // A parent that holds something other than an object cannot take the field.
        if (!parent.is_object())
            parent = Json::object();
        parent[field.key.toStdString()] = text.toStdString();
        break;
    }
    case Kind::ProfileList: {
        // An empty text writes nothing, so no list with a single empty string is created.
        if (text.isEmpty())
            break;
        Json list = Json::array();
        for (const QString &piece : text.split(u','))
            list.push_back(piece.trimmed().toStdString());
        data[field.key.toStdString()] = std::move(list);
        break;
    }
    default: break;
    }
}

// Only this one object is removed. A rating of "" and a count of " " count as empty, as does an
// object without keys, while a single "0" keeps the whole object.
void dropEmptyOptionalObjects(Json &data) {
    const auto it = data.find("aggregateRating");
    if (it == data.end() || !it->is_object())
        return;
    for (const auto &[key, value] : it->items()) {
        if (!value.is_null() && !valueText(&value).trimmed().isEmpty())
            return;
    }
    // Reached only when the loop found no filled value. The erase stands outside the loop because
    // it destroys the object being walked.
    data.erase("aggregateRating");
}

}  // namespace rich_result
