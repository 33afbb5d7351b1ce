/*
 * Translates between QVariant and the store's values: put chooses the stored kind from the
 * variant's type, and get chooses the variant's type from the stored kind. Integer widths are not
 * kept, so a setting written as an int comes back as a qlonglong.
 */
#include "services/core/quorv_settings_box.h"

#include <stdexcept>

#include "util/boxes/box_catalog.h"
#include "util/boxes/quorv_registry.h"

std::optional<QVariant> QuorvSettingsBox::get(const QString& key) const {
    const quorv::Value value =
        m_registry.store().box(BoxCatalog::kSettings)->get(key.toStdString());
    using Kind = quorv::Value::Kind;
    switch (value.kind()) {
        case Kind::Boolean:
            return QVariant(value.as<bool>());
        case Kind::Text:
            return QVariant(QString::fromStdString(value.as<std::string>()));
        case Kind::Integer:
            return QVariant(qlonglong(value.as<int64_t>()));
        case Kind::Real:
            return QVariant(value.as<double>());
        default:
            return std::nullopt;
    }
}

void QuorvSettingsBox::put(const QString& key, const QVariant& value) {
    quorv::Value stored;
    switch (value.typeId()) {
        case QMetaType::Bool:
            stored = value.toBool();
            break;
        case QMetaType::QString:
            stored = value.toString().toStdString();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            // The three integer types share one signed 64-bit form, wide enough that an unsigned
            // 4000000000 keeps its value.
            stored = int64_t{value.toLongLong()};
            break;
        case QMetaType::Double:
            stored = value.toDouble();
            break;
        default:
            // Thrown before the box is looked up, so a refused value leaves the stored setting as
            // it was.
            throw std::invalid_argument(std::string("a setting cannot hold a ") + value.typeName());
    }
    m_registry.store().box(BoxCatalog::kSettings)->put(key.toStdString(), std::move(stored));
}
