// The day picker over a page: a range that ends inside the shown month, so the
// days past the last date show as unavailable.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_host.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* buildDatePickerPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Tarih seçimi"), &column);
    column->addStretch(1);
    QTimer::singleShot(0, page, [page] {
        DialogHost::of(page)->show(
            new DatePickerDialog(QDate(2024, 6, 10), QDate(2000, 1, 1), QDate(2024, 6, 20)));
    });
    return page;
}

const GalleryRegistration kDatePickerPage{{QStringLiteral("date-picker"), QStringLiteral("Date picker"),
                                 &buildDatePickerPage, QSize(1000, 800)},
                                [](QWidget* page) {
                                    DialogHost* host = DialogHost::of(page);
                                    return host && host->top() != nullptr;
                                }};

}  // namespace
