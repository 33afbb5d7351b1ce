#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "widgets/admin/admin_dialog.h"

class QComboBox;

// "Yeni Tedarik Rotası Ekle": the requester and the supplier, both chosen
// from the businesses given (id, name). "Ekle" calls `onAdd` with the two ids
// once both are chosen and differ; the dialog closes when it answers true.
class SupplyRouteDialog : public AdminDialog {
    Q_OBJECT

public:
    using Businesses = std::vector<std::pair<QString, QString>>;
    using AddRoute = std::function<QCoro::Task<bool>(QString requester, QString supplier)>;

    SupplyRouteDialog(const Businesses& businesses, AddRoute onAdd, QWidget* parent = nullptr);

    QComboBox* requesterBox() const { return m_requester; }
    QComboBox* supplierBox() const { return m_supplier; }
    QCoro::Task<> submit();

private:
    QComboBox* businessBox(const Businesses& businesses, const QString& name);

    QComboBox* m_requester;
    QComboBox* m_supplier;
    AddRoute m_onAdd;
};
