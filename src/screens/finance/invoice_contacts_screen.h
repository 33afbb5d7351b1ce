#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class InvoiceContactController;
class QStackedWidget;
class QVBoxLayout;

// "Fatura Alıcıları": the selected business's invoice recipients and, for
// users with finance edit rights, the dialog that adds one.
class InvoiceContactsScreen : public QWidget {
    Q_OBJECT

public:
    explicit InvoiceContactsScreen(QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> addContact();

    // "Henüz müşteri eklenmedi." / a recipient's tax number, else its e-mail.
    static QString subtitleOf(const std::optional<QString>& taxNumber,
                              const std::optional<QString>& email);

private:
    void rebuild();

    InvoiceContactController& m_controller;
    QStackedWidget* m_pages;
    QVBoxLayout* m_rows;
    QWidget* m_addButton = nullptr;
    bool m_loading = true;
};
