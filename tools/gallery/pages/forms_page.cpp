// The form parts: labelled fields (resting, filled, multi-line, read-only,
// failed after a submit), the form card as glass on the page background and
// as a plain surface, the picture box, the delete confirmation and the
// frame of the rich-text editor.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/app_delete_confirm_card.h"
#include "widgets/app_editor_body.h"
#include "widgets/app_editor_toolbar.h"
#include "widgets/app_form.h"
#include "widgets/app_form_card.h"
#include "widgets/app_form_field.h"
#include "widgets/app_image_picker_box.h"
#include "widgets/app_primary_button.h"
#include "widgets/depth_background.h"
#include "widgets/glyph_button.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Lays out form widgets in three sections of a page that loads nothing, so it is registered
// without a ready check. sampleForm() makes the same form for both cards, and its flag decides
// whether the errors show from the start. The page owns the text controllers of both forms.
// Widgets that want a callback get noFormAction(), so pressing their buttons changes nothing.
void noFormAction() {}

// The fields get plain pointers to controllers that belong to the owner, so the owner has to live
// as long as the form.
AppForm* sampleForm(QObject* owner, bool failed) {
    auto* form = new AppForm;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 24, 24, 12);
    column->setSpacing(0);
    // Required but left empty, so validating the form fails this field.
    AppFormFieldOptions required;
    required.required = true;
    column->addWidget(new AppFormField(new TextController(QString(), owner),
                                       QStringLiteral("Şube Adı"), required));
    AppFormFieldOptions mail;
    mail.keyboardType = Qt::ImhEmailCharactersOnly;
    // Returns the message to show, or nullopt when the text passes. The sample text "merkez.sube"
    // has no @ and so gets the message.
    mail.validator = [](const QString& text) -> std::optional<QString> {
        if (!text.contains(QLatin1Char('@'))) {
            return QStringLiteral("Geçerli bir e-posta girin");
        }
        return std::nullopt;
    };
    column->addWidget(new AppFormField(new TextController(QStringLiteral("merkez.sube"), owner),
                                       QStringLiteral("E-posta"), mail));
    AppFormFieldOptions notes;
    notes.maxLines = 3;
    notes.maxLength = 200;
    column->addWidget(new AppFormField(
        new TextController(QStringLiteral("Hafta içi 09:00 - 18:00 arası açık."), owner),
        QStringLiteral("Notlar"), notes));
    AppFormFieldOptions fixed;
    fixed.readOnly = true;
    column->addWidget(new AppFormField(new TextController(QStringLiteral("SB-0042"), owner),
                                       QStringLiteral("Kod (salt okunur)"), fixed));
    // Capturing the bare form pointer holds because the button becomes the form's child through
    // its layout and goes with it.
    column->addWidget(new AppPrimaryButton(
        QStringLiteral("Kaydet"), AppIcons::kCheck, [form] { form->validate(); }, true));
    // Comes last, when all the fields are in the form, so that one call marks both the empty name
    // and the bad address.
    if (failed) {
        form->validate();
    }
    return form;
}

void addFormCards(QVBoxLayout* column, QWidget* page) {
    QVBoxLayout* s = GalleryParts::section(
        column, QStringLiteral("Form card: glass on the page background, plain surface"));
    auto* row = new QHBoxLayout;
    row->setSpacing(24);

    auto* stage = new QWidget;
    auto* stageLayout = new QVBoxLayout(stage);
    stageLayout->setContentsMargins(40, 30, 40, 30);
    stageLayout->addWidget(new AppFormCard(sampleForm(page, false), 420), 0, Qt::AlignCenter);
    auto* background = new DepthBackground(stage);
    // A fixed phase, so the background does not depend on when the page is drawn.
    background->showPhase(0.2);
    // The card's 420 and the two side margins of 40 need 500 of the 520 pixels.
    background->setFixedSize(520, 500);
    row->addWidget(GalleryParts::captioned(background, QStringLiteral("wide window: glass")));

    // A plain surface is what a narrow window shows; its own small window
    // gives it one.
    auto* narrowWindow = new QWidget;
    auto* narrowLayout = new QVBoxLayout(narrowWindow);
    narrowLayout->setContentsMargins(30, 30, 30, 30);
    narrowLayout->addWidget(new AppFormCard(sampleForm(page, true), 420));
    // 480 is the card's 420 plus 30 on each side.
    narrowWindow->resize(480, 520);
    // Lets show() go through layout and the show events without a window appearing on the screen.
    narrowWindow->setAttribute(Qt::WA_DontShowOnScreen);
    // Shown while it is still a window of its own, so that the card meets a window 480 wide and
    // not the gallery's.
    narrowWindow->show();
    auto* shot = new QWidget;
    shot->setFixedSize(480, 520);
    // Changing the parent hides a widget, which is why show() is called again below. The new
    // parent has no layout, so position and size are set by hand, and both are 480 by 520 so that
    // nothing is cut off.
    narrowWindow->setParent(shot);
    narrowWindow->move(0, 0);
    narrowWindow->show();
    row->addWidget(GalleryParts::captioned(shot, QStringLiteral("after a failed submit")));
    row->addStretch();
    s->addLayout(row);
}

void addPickersAndConfirm(QVBoxLayout* column) {
    QVBoxLayout* s =
        GalleryParts::section(column, QStringLiteral("Picture box, delete confirmation"));
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    auto* pickers = new QWidget;
    pickers->setFixedWidth(360);
    auto* pickerColumn = new QVBoxLayout(pickers);
    pickerColumn->setContentsMargins(0, 0, 0, 0);
    pickerColumn->setSpacing(12);
    // The first box has an action but no picture, the second an address but no action.
    pickerColumn->addWidget(new AppImagePickerBox(std::nullopt, &noFormAction));
    pickerColumn->addWidget(new AppImagePickerBox(QStringLiteral("ftp://yok/resim.png")));
    row->addWidget(pickers, 0, Qt::AlignTop);
    row->addWidget(new AppDeleteConfirmCard(
                       QStringLiteral("Şubeyi Sil"),
                       QStringLiteral("Bu şube ve bağlı kayıtları kalıcı olarak silinecek."),
                       &noFormAction, &noFormAction),
                   0, Qt::AlignTop);
    row->addStretch();
    s->addLayout(row);
}

void addEditorFrame(QVBoxLayout* column) {
    QVBoxLayout* s = GalleryParts::section(column, QStringLiteral("Rich-text editor frame"));
    auto* tools = new QWidget;
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(6, 4, 6, 4);
    for (const char32_t glyph : {AppIcons::kEdit, AppIcons::kImage, AppIcons::kComment}) {
        auto* tool = new GlyphButton(glyph, 20, AppTokens::textSecondary());
        // The constructor takes the colour of this moment; the source lets the button ask for it
        // again later.
        tool->setColorSource([] { return AppTokens::textSecondary(); });
        toolRow->addWidget(tool);
    }
    toolRow->addStretch();
    auto* editor = new QTextEdit;
    // Without its own background and border, the editor leaves both to the frame around it.
    editor->setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; border: none; padding: 8px; }"));
    editor->setPlainText(QStringLiteral("Gönderinin içeriği burada düzenlenir."));
    auto* frame = new QWidget;
    frame->setFixedWidth(720);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    // No gap, so toolbar and body meet as one frame.
    frameColumn->setSpacing(0);
    frameColumn->addWidget(new AppEditorToolbar(tools));
    frameColumn->addWidget(new AppEditorBody(editor));
    s->addWidget(frame);
}

QWidget* buildFormsPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Form widgets"), &column);
    // Only this section needs the page itself, as the owner of its text controllers.
    addFormCards(column, page);
    addPickersAndConfirm(column);
    addEditorFrame(column);
    // Takes up the height left over, so the sections stay together at the top.
    column->addStretch();
    return page;
}

const GalleryRegistration kFormsPage{
    {QStringLiteral("forms"), QStringLiteral("Forms"), &buildFormsPage, QSize(1280, 1800)}};

}  // namespace
