#pragma once

#include "models/assets/asset_fault.h"
#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QList>

#include <optional>

class AppButton;
class AppFormField;
class AppIconAction;
class FaultOptionTile;
class TextController;

// "Arıza Durumunu Güncelle": the fault's new status among four, its estimated
// or final resolution day and the technician's note. Answers true for
// "Güncelle"; "İptal" and a tap beside it answer no. The day is picked
// between a year ago and two years ahead (a stored day outside that range
// opens the picker at the nearer end, and stays unless another is picked).
class AssetFaultStatusDialog : public AdminDialog {
    Q_OBJECT

public:
    explicit AssetFaultStatusDialog(const AssetFault& fault, QWidget* parent = nullptr);

    const QString& chosenStatus() const { return m_status; }
    const std::optional<DateTime>& chosenDate() const { return m_date; }
    void chooseStatus(const QString& status);
    void setChosenDate(std::optional<DateTime> date);
    // Opens the day picker; a picked day becomes the chosen date.
    QCoro::Task<> pickDate();

    // The fault with every stored field kept, and the chosen status, the
    // trimmed note (left out when empty) and the chosen date (left out when none).
    AssetFault updatedFault() const;

    AppFormField* noteField() const { return m_noteField; }
    AppButton* dateButton() const { return m_dateButton; }
    AppIconAction* clearDateButton() const { return m_clear; }

    static constexpr int kDaysBack = 365;
    static constexpr int kDaysAhead = 730;

private:
    void refreshDate();

    AssetFault m_fault;
    QString m_status;
    std::optional<DateTime> m_date;
    TextController* m_note;
    QList<FaultOptionTile*> m_tiles;
    AppFormField* m_noteField;
    AppButton* m_dateButton;
    AppIconAction* m_clear;
};
