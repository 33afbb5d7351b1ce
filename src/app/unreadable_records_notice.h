#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "util/observable.h"

// Tells the user, once, that pending records could not be read: when the box
// registry raises its flag (now or later), an error bar is shown over the
// frame and the flag is cleared, so the same loss is not told twice.
class UnreadableRecordsNotice : public QObject {
    Q_OBJECT

public:
    static inline const QString kText = QStringLiteral(
        "Bekleyen bazı kayıtlar okunamadı. Dosyaları silinmedi; belgeler klasöründe ayrı "
        "bir adla saklandı.");

    UnreadableRecordsNotice(Rx<bool>& flag, QWidget* shownOver);

private:
    void tell();

    Rx<bool>& m_flag;
    QPointer<QWidget> m_shownOver;
};
