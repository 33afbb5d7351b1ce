#pragma once

#include "widgets/alert_dialog.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

class QCheckBox;

// "Ekran Yetkileri": one check box per offered screen key, by its label,
// ticked for the keys switched on. "Kaydet" gives the ticked keys (in the
// order they were ticked), "İptal" and the barrier give none.
class CorporationScreenAccessDialog : public AlertDialog {
    Q_OBJECT

public:
    CorporationScreenAccessDialog(QStringList screenKeys, QStringList enabledKeys,
                                  QWidget* parent = nullptr);

    const QStringList& selectedKeys() const { return m_selectedKeys; }
    QCheckBox* checkBoxFor(const QString& key) const;

    // Shows the dialog over `context`'s window, as wide as the window allows
    // a dialog, and waits for its answer.
    static QCoro::Task<std::optional<QStringList>> ask(QWidget* context, QStringList screenKeys,
                                                       QStringList enabledKeys);

private:
    static QWidget* buildList(const QStringList& screenKeys, const QStringList& enabledKeys);

    QStringList m_selectedKeys;
};
