#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Tells the user that the link this start was launched with (a sign-in
// callback, say) reached no running Velkora, and why, and keeps the link: it
// stands in a field to select, with a button that copies it, so it can be
// opened again once the program runs.
class UndeliveredLinkNotice : public QDialog {
    Q_OBJECT

public:
    UndeliveredLinkNotice(const QString& reason, const QString& link, QWidget* parent = nullptr);

    // The notice, waited for until it is closed, where there is a screen to
    // show it on (not under the offscreen or minimal platform, where the
    // program's console line stands alone).
    static void present(const QString& reason, const QString& link);

    QString message() const;
    QLineEdit* linkField() const { return m_link; }
    QPushButton* copyButton() const { return m_copy; }

private:
    QString m_message;
    QLineEdit* m_link;
    QPushButton* m_copy;
};
