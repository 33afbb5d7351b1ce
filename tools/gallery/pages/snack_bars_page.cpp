// The message bars (the usual one with its icon and close button, the short
// one that replaces it) at the widths a wide and a narrow window give them,
// and an in-window dialog over its barrier.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "../readability_check.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_secondary_button.h"
#include "widgets/elided_label.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"
#include "widgets/surface_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A bar placed as its host places it in a window of `window` size.
QWidget* barIn(const SnackBar::Request& request, QSize window, const QString& caption) {
    auto* frame = new QWidget;
    frame->setFixedSize(window);
    // The rule is put together inside the callback, so the border colour is read from its token on
    // each call and not once for good.
    GalleryParts::followTheme(frame, [frame] {
        frame->setStyleSheet(QStringLiteral("QWidget#barFrame { border: 1px dashed %1; }")
                                 .arg(AppTokens::border().name()));
    });
    // Must equal the name in the style rule's selector. The selector goes by object name, which
    // keeps the dashed border off the bar and its children.
    frame->setObjectName(QStringLiteral("barFrame"));
    auto* bar = new SnackBar(request, frame);
    // The frame has no layout, so the bar stays where this one call puts it. That is enough
    // because the frame's size never changes.
    bar->setGeometry(SnackBarHost::barGeometry(*bar, window));
    // The long message shows where a bar cuts its text.
    for (QWidget* message : bar->findChildren<QWidget*>(QStringLiteral("snackBarMessage"))) {
        // Without the mark, cutTexts() would report the shortened message as a finding.
        ReadabilityCheck::markElidedOnPurpose(message);
    }
    return GalleryParts::captioned(frame, caption);
}

// Each request holds the text, whether it is an error, and the kind of bar. Every bar gets its own
// frame, so none of them replaces another here.
void addBars(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Message bars"));
    const QSize wide(900, 110);
    const QSize narrow(420, 110);
    // The trailing underscore keeps the name apart from the keyword long.
    const QString long_ = QStringLiteral(
        "Kayıt sunucuya ulaşamadı; bağlantı geri geldiğinde bekleyen işlemler sırayla gönderilecek "
        "ve sonuç size bildirilecek. Lütfen uygulamayı kapatmayın.");
    auto* row = new QHBoxLayout;
    row->addWidget(barIn({QStringLiteral("Şube kaydedildi."), false, SnackBar::Kind::Standard},
                         wide, QStringLiteral("usual bar, wide window: 350 wide, centred")));
    row->addWidget(barIn({long_, true, SnackBar::Kind::Standard}, narrow,
                         QStringLiteral("error, narrow window: two lines at most")));
    row->addStretch();
    s->addLayout(row);
    auto* shortRow = new QHBoxLayout;
    shortRow->addWidget(barIn({QStringLiteral("İşlem başlatıldı..."), false, SnackBar::Kind::Short},
                              wide, QStringLiteral("short bar (replaces the one shown)")));
    shortRow->addWidget(
        barIn({QStringLiteral("Bu işlem için yetkiniz bulunmuyor."), true, SnackBar::Kind::Short},
              narrow, QStringLiteral("short error bar")));
    shortRow->addStretch();
    s->addLayout(shortRow);
}

// The panel comes back without a parent; the caller passes it to the dialog. Its decoration is a
// function that reads the tokens when called.
QWidget* samplePanel() {
    auto* panel = new SurfaceBox([] {
        BoxDecoration d;
        d.color = AppTokens::cardBg();
        d.radius = 12;
        d.borderColor = AppTokens::border();
        d.borderWidth = 1;
        d.borderSides = BoxDecoration::BorderSides::All;
        return d;
    });
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(
        new ElidedLabel(QStringLiteral("Kayıt değişti"), AppTextStyles::cardTitle(), 1));
    column->addWidget(new ElidedLabel(
        QStringLiteral("Bu kayıt başka bir kullanıcı/işlem tarafından değiştirildi veya silindi."),
        AppTextStyle::toned(AppTextStyles::bodyMd().font, AppTextTone::Secondary, 1.5), 0));
    // The leading stretch pushes both buttons to the right edge. Their callbacks are empty, so
    // pressing them changes nothing.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [] {}));
    buttons->addWidget(new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt, [] {}));
    column->addLayout(buttons);
    // In the 720 px window this leaves 340 px, or 170 px on either side of a centred panel.
    panel->setFixedWidth(380);
    return panel;
}

void addDialog(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("In-window dialog"));
    auto* window = new QWidget;
    window->setFixedSize(720, 340);
    auto* content = new QVBoxLayout(window);
    content->addWidget(new ElidedLabel(QStringLiteral("Pencerenin içeriği, perdenin altında."),
                                       AppTextStyles::bodyMd(), 1));
    content->addStretch();
    // The dialog is not added to the window's layout, so it can overlap the content. It is created
    // after the label and therefore stacks above it.
    auto* dialog = new OverlayDialog(window);
    dialog->setPanel(samplePanel());
    // No layout sizes the dialog, so it is stretched over the window by hand. The window's fixed
    // size has to be set before this, or rect() would give a default size.
    dialog->setGeometry(window->rect());
    s->addWidget(
        GalleryParts::captioned(window, QStringLiteral("barrier 54 % black, panel centred")), 0,
        Qt::AlignLeft);
}

QWidget* buildSnackBarsPage() {
    // Filled in by page(), so that call has to come before the sections are added.
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Message bars and dialogs"), &column);
    addBars(column);
    addDialog(column);
    // Takes the spare height, which keeps the sections together at the top.
    column->addStretch();
    return page;
}

// Built during static initialisation, before a QApplication exists, so it holds the builder's
// address and creates no widget itself. The width has room for a 900 px and a 420 px frame side by
// side, 1320 px before spacing.
const GalleryRegistration kSnackBarsPage{{QStringLiteral("snackbars"), QStringLiteral("Message bars"),
                                 &buildSnackBarsPage, QSize(1460, 900)}};

}  // namespace
