#pragma once

#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>

#include <vector>

#include "util/json.h"

class QVBoxLayout;
class TextController;

// "Gönderici ekle": searches users and closes with the id of the one chosen
// ("Kapat" closes it with nothing). Its list starts empty.
class AddSenderDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 400;

    explicit AddSenderDialog(QWidget* parent = nullptr);

    // Runs the search for the text in the field.
    QCoro::Task<> search();
    const std::vector<Json>& found() const { return m_found; }
    // Closes with the id of the user found at `index`.
    void choose(int index);

private:
    void showFound();

    TextController* m_text;
    QVBoxLayout* m_list;
    std::vector<Json> m_found;
};
