#pragma once

#include <QCoroTask>

#include <optional>
#include <vector>

#include "models/core/corporation.h"
#include "util/observable.h"
#include "widgets/alert_dialog.h"

class QCheckBox;
class QVBoxLayout;

// "Şirket Yetkileri": one check box per corporation of the session, ticked
// for those the user belongs to; follows the session's list as it changes.
// "Kaydet" gives the ticked corporations (those given first, then in the
// order they were ticked); "İptal" and the barrier give none.
class CorporationAssignmentDialog : public AlertDialog {
    Q_OBJECT

public:
    CorporationAssignmentDialog(std::vector<Corporation> present,
                                const RxList<Corporation>& offered, QWidget* parent = nullptr);

    const std::vector<Corporation>& selectedList() const { return m_selectedList; }
    QCheckBox* checkBoxFor(const QString& corporationId) const;

    // Shows the dialog over `context`'s window, as wide as the window allows
    // a dialog, and waits for its answer.
    static QCoro::Task<std::optional<std::vector<Corporation>>> ask(
        QWidget* context, std::vector<Corporation> present, const RxList<Corporation>& offered);

private:
    void rebuild(const std::vector<Corporation>& offered);
    void setTicked(const Corporation& corporation, bool ticked);

    std::vector<Corporation> m_selectedList;
    QVBoxLayout* m_lines;
};
