#pragma once

#include <QWidget>

class AppScreenScaffold;
class InventorySupplyRouteController;
class QStackedWidget;
class QVBoxLayout;
class StagedBuild;

// "Tedarik Yetkileri": which business may request material from which. Stock
// administrators add and delete routes; everyone else reads the list.
class InventorySupplyRouteScreen : public QWidget {
    Q_OBJECT

public:
    explicit InventorySupplyRouteScreen(QWidget* parent = nullptr);

    InventorySupplyRouteController& controller() const { return m_controller; }
    // Opens the add dialog (managers only).
    void openAddDialog();

private:
    void rebuild();
    QWidget* routeCard(int index, bool manager);
    static QString businessName(const QString& id);

    InventorySupplyRouteController& m_controller;
    QStackedWidget* m_pages;
    QVBoxLayout* m_list;
    StagedBuild* m_cardBuild;
};
