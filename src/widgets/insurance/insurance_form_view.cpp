/*
 * Binds a field-driven record form to its controls: the form object holds the values, while text
 * controllers keyed by field feed edits into it and are refilled from it. Opening or closing
 * changes the form first and then copies its texts into the editors; building creates one control
 * per field from the form's current state. Picking a date, attaching a file and autofilling are
 * coroutines that write to the form and then ask the page to rebuild. Each notes the opening
 * counter before it waits and drops its result if the page has gone or the form has been opened or
 * closed since.
 */
#include "widgets/insurance/insurance_form_view.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "platform/file_dialogs.h"
#include "services/media/media_service.h"
#include "util/mount_guard.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_label.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/records/record_form_builder.h"
#include "widgets/snack_bars.h"
#include "widgets/text_controller.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kInsuranceEyeSize = 18;

// The icon shows what a click will do, not the present state: masked text gets the "show" eye,
// visible text the crossed one.
QIcon insuranceEyeIcon(bool masked) {
    return glyphIcon(masked ? AppIcons::kVisibility : AppIcons::kVisibilityOff, kInsuranceEyeSize,
                     AppTokens::textSecondary());
}

// Looks the glyph up by name at run time, so a name the icon table lacks still gives a button with
// the fallback glyph.
char32_t insuranceGlyph(QStringView name, char32_t fallback) {
    return AppIcons::glyph(name).value_or(fallback);
}

ThemedLabel* insuranceNote(const QString& text, const char* name) {
    auto* note = new ThemedLabel(
        text, [] { return AppTextStyles::caption().withColor(AppTokens::textSecondary()); });
    note->setObjectName(QLatin1String(name));
    return note;
}

}  // namespace

// The view is a child of the page, and the editors are children of the view, so they outlive the
// controls that each rebuild replaces and keep their text. `refresh` is called without a check, so
// it must not be empty.
InsuranceFormView::InsuranceFormView(QWidget* page, std::vector<InsuranceField> fields,
                                     Json defaults, InsuranceAutofill autofill,
                                     std::function<void()> refresh)
    : QObject(page)
    , m_page(page)
    , m_form(std::move(fields), std::move(defaults))
    , m_autofill(std::move(autofill))
    , m_refresh(std::move(refresh)) {
    for (const InsuranceField& field : m_form.fields()) {
        if (!field.hasEditor()) {
            continue;
        }
        auto* editor = new TextController(QString(), this);
        const QString key = field.key;
        // Typed text goes straight into the form, which is why validators and submission can read
        // the form instead of the controls. Changes made by syncEditors() are skipped, since they
        // came from the form in the first place.
        connect(editor, &TextController::textChanged, this, [this, key](const QString& text) {
            if (!m_syncing) {
                m_form.setEditorText(key, text);
            }
        });
        m_editors.insert(key, editor);
    }
}

// Copies form texts to the editors, one way. The flag stops the textChanged handler from storing
// each text back as if the user had typed it; any code that changes values in the form directly
// has to call this for the editors to show them.
void InsuranceFormView::syncEditors() {
    m_syncing = true;
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        it.value()->setText(m_form.editorText(it.key()));
    }
    m_syncing = false;
}

void InsuranceFormView::openCreate(const Json& extra) {
    // A new number makes dialogs, uploads and autofills started under the previous opening discard
    // their answers. For example, an upload begun at opening 4 finds 5 when it returns and leaves
    // the new record alone.
    ++m_opening;
    m_form.openCreate(extra);
    syncEditors();
}

void InsuranceFormView::openRecord(PageMode mode, const Json& record) {
    ++m_opening;
    m_form.openRecord(mode, record);
    syncEditors();
}

void InsuranceFormView::close() {
    ++m_opening;
    m_form.close();
    syncEditors();
}

void InsuranceFormView::build(RecordFormBuilder& builder) {
    for (const InsuranceField& field : m_form.fields()) {
        // There is no default case, so the compiler can warn when a new kind is not handled; such
        // a kind would get no control at all.
        switch (field.kind) {
            case InsuranceFieldKind::Date:
                buildDate(builder, field);
                break;
            case InsuranceFieldKind::Choice:
                buildChoice(builder, field);
                break;
            case InsuranceFieldKind::File:
                buildFile(builder, field);
                break;
            case InsuranceFieldKind::Password:
                buildPassword(builder, field);
                break;
            case InsuranceFieldKind::Text:
            case InsuranceFieldKind::Multiline:
            case InsuranceFieldKind::Number:
            case InsuranceFieldKind::Markdown:
                buildText(builder, field);
                break;
        }
    }
}

void InsuranceFormView::buildText(RecordFormBuilder& builder, const InsuranceField& field) {
    AppFormFieldOptions options;
    options.readOnly = builder.isDeleting();
    const QString key = field.key;
    // The text passed in is ignored: the check reads the form by key, which the textChanged
    // handler keeps in step with the editor.
    options.validator = [this, key](const QString&) { return m_form.check(key); };
    switch (field.kind) {
        case InsuranceFieldKind::Multiline:
            options.maxLines = 3;
            options.maxLength = field.maxLength;
            break;
        case InsuranceFieldKind::Number:
            options.keyboardType = Qt::ImhFormattedNumbersOnly;
            break;
        case InsuranceFieldKind::Markdown:
            options.maxLines = 6;
            break;
        // Only plain text gets here. Number and Markdown fields leave the length limit unset, so a
        // maxLength on such a field has no effect in this control.
        default:
            options.maxLength = field.maxLength;
            break;
    }
    auto* input = new AppFormField(m_editors.value(key), field.shownLabel(), options);
    input->setObjectName(QStringLiteral("insuranceField_") + key);
    if (field.kind == InsuranceFieldKind::Markdown) {
        if (QPlainTextEdit* area = input->textEdit()) {
            area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        builder.add(input);
        builder.add(insuranceNote(kMarkdownHint, "insuranceMarkdownHint"));
        return;
    }
    builder.add(input);
}

void InsuranceFormView::buildDate(RecordFormBuilder& builder, const InsuranceField& field) {
    const QString key = field.key;
    auto* input = new DateField(m_editors.value(key), field.shownLabel(), !builder.isDeleting(),
                                [this, key](const QString&) { return m_form.check(key); });
    input->setObjectName(QStringLiteral("insuranceDate_") + key);
    // The inner input takes the "insuranceField_" name that the other kinds use, so a lookup by
    // field key works for dates too; the wrapper has its own name.
    input->field()->setObjectName(QStringLiteral("insuranceField_") + key);
    connect(input, &DateField::pickRequested, this, [this, key] { pickDate(key); });
    builder.add(input);
}

void InsuranceFormView::buildChoice(RecordFormBuilder& builder, const InsuranceField& field) {
    const QString key = field.key;
    const QList<InsuranceChoice> entries = m_form.entries(key);
    auto* input = new AppDropdownField(field.shownLabel(), [this, key](int) {
        return m_form.check(key);
    });
    input->setObjectName(QStringLiteral("insuranceField_") + key);
    QComboBox* box = input->comboBox();
    for (const InsuranceChoice& entry : entries) {
        box->addItem(entry.label, entry.value);
    }
    // -1 shows no selection. It stays when nothing is chosen, when the stored value is not among
    // the entries, and when the match is the empty entry, which sits first if allowEmpty is set.
    // With entries {empty, A, B}, a stored B gives 2, while a stored empty value gives -1.
    int shown = -1;
    if (const std::optional<QString> chosen = m_form.chosen(key)) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].value == *chosen && !(field.allowEmpty && i == 0)) {
                shown = i;
                break;
            }
        }
    }
    box->setCurrentIndex(shown);
    box->setEnabled(!builder.isDeleting());
    const bool allowEmpty = field.allowEmpty;
    // activated fires only on a user's choice, so setting the index from code never writes to the
    // form. Picking entry 0 of an allowEmpty field clears the choice instead of storing that
    // entry's value.
    connect(box, &QComboBox::activated, this, [this, key, allowEmpty, box](int index) {
        if (index < 0 || (allowEmpty && index == 0)) {
            m_form.choose(key, std::nullopt);
        } else {
            m_form.choose(key, box->itemData(index).toString());
        }
    });
    builder.add(input);
}

void InsuranceFormView::buildFile(RecordFormBuilder& builder, const InsuranceField& field) {
    const QString key = field.key;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("insuranceField_") + key);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(4, 0, 0, 12);
    row->setSpacing(4);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(new ThemedLabel(field.label, [] {
        return AppTextStyles::labelKey().withColor(AppTokens::textSecondary());
    }));
    auto* caption = new ThemedLabel(m_form.fileCaption(key), [] {
        return AppTextStyles::bodyMd().withColor(AppTokens::textPrimary());
    });
    caption->setObjectName(QStringLiteral("insuranceFileCaption"));
    lines->addWidget(caption);
    // The upload state is read per field: this one swaps its buttons for a progress bar, while
    // other file fields keep theirs.
    const bool uploading = m_form.uploadingKey() == key;
    if (uploading) {
        auto* bar = new LinearProgressBar(3);
        bar->setObjectName(QStringLiteral("insuranceFileProgress"));
        lines->addWidget(bar);
    }
    row->addLayout(lines, 1);
    if (!uploading) {
        // The buttons follow from the stored id and the mode. With a file there are open, replace
        // and remove; without one only attach. When deleting, only open remains, and only if there
        // is a file.
        const std::optional<QString> id = m_form.fileId(key);
        const auto accent = [] { return AppTokens::accentReadable(); };
        if (id) {
            const QString fileId = *id;
            auto* open = new AppIconAction(
                insuranceGlyph(u"picture_as_pdf", AppIcons::kEdit), accent,
                [this, fileId] {
                    if (m_page) {
                        openInsuranceMedia(m_page, fileId);
                    }
                },
                QStringLiteral("Belgeyi aç"));
            open->setObjectName(QStringLiteral("insuranceFileOpen"));
            row->addWidget(open, 0, Qt::AlignVCenter);
        }
        if (!builder.isDeleting()) {
            auto* attach = new AppIconAction(
                id ? insuranceGlyph(u"file_upload", AppIcons::kEdit)
                   : insuranceGlyph(u"upload_file", AppIcons::kEdit),
                accent, [this, key] { attachFile(key); },
                id ? QStringLiteral("PDF değiştir") : QStringLiteral("PDF ekle"));
            attach->setObjectName(QStringLiteral("insuranceFileAttach"));
            row->addWidget(attach, 0, Qt::AlignVCenter);
            if (id) {
                auto* remove = new AppIconAction(
                    AppIcons::kClose, [] { return QColor::fromRgba(AppColors::kDanger); },
                    [this, key] {
                        m_form.removeFile(key);
                        // The caption and the set of buttons are fixed when the control is built,
                        // so the removal shows only after a rebuild.
                        m_refresh();
                    },
                    QStringLiteral("Belgeyi kaldır"));
                remove->setObjectName(QStringLiteral("insuranceFileRemove"));
                row->addWidget(remove, 0, Qt::AlignVCenter);
            }
        }
    }
    builder.add(holder);
}

void InsuranceFormView::buildPassword(RecordFormBuilder& builder, const InsuranceField& field) {
    const QString key = field.key;
    AppFormFieldOptions options;
    options.readOnly = builder.isDeleting();
    // Asks input methods not to store, predict or capitalise what is typed, which matters most
    // while the text is revealed and the echo mode no longer hides it.
    options.keyboardType = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                           Qt::ImhNoAutoUppercase | Qt::ImhHiddenText;
    options.validator = [this, key](const QString&) { return m_form.check(key); };
    auto* input = new AppFormField(m_editors.value(key), field.shownLabel(), options);
    input->setObjectName(QStringLiteral("insuranceField_") + key);
    QLineEdit* line = input->lineEdit();
    // Whether the password is shown is kept in the form, so a rebuild caused by another field does
    // not mask it again.
    const bool masked = !m_form.isPasswordShown(key);
    line->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    auto* reveal = new QAction(insuranceEyeIcon(masked),
                               masked ? QStringLiteral("Göster") : QStringLiteral("Gizle"), line);
    reveal->setObjectName(QStringLiteral("insurancePasswordReveal"));
    // Updates the line and the action in place without a rebuild. The action is a child of the
    // line, so both captured pointers live as long as the signal can fire.
    connect(reveal, &QAction::triggered, this, [this, key, line, reveal] {
        m_form.togglePassword(key);
        const bool nowMasked = !m_form.isPasswordShown(key);
        line->setEchoMode(nowMasked ? QLineEdit::Password : QLineEdit::Normal);
        reveal->setIcon(insuranceEyeIcon(nowMasked));
        reveal->setText(nowMasked ? QStringLiteral("Göster") : QStringLiteral("Gizle"));
        reveal->setToolTip(reveal->text());
    });
    line->addAction(reveal, QLineEdit::TrailingPosition);
    builder.add(input);
    if (m_form.mode() == PageMode::Update) {
        builder.add(insuranceNote(kPasswordKept, "insurancePasswordKept"));
    }
}

QCoro::Task<> InsuranceFormView::pickDate(QString key) {
    // This copy lives in the coroutine's frame and can still be read after the page has deleted
    // this view.
    QPointer<QWidget> page = m_page;
    if (!page) {
        co_return;
    }
    const quint64 opening = m_opening;
    const QDate start = m_form.pickStart(key);
    const QDate first(2000, 1, 1);
    const QDate last(2100, 1, 1);
    QCoro::Task<std::optional<QDate>> picking = DatePickerDialog::pick(page, start, first, last);
    const std::optional<QDate> picked = co_await picking;
    // The page is tested first because m_opening belongs to the view, which dies with the page. A
    // cancelled dialog gives no date and leaves the field as it was.
    if (!page || !picked || m_opening != opening) {
        co_return;
    }
    m_form.pickDate(key, *picked);
    // The date was written to the form, not typed, so the editor has to be refilled before the
    // rebuild.
    syncEditors();
    m_refresh();
}

QCoro::Task<> InsuranceFormView::attachFile(QString key) {
    QPointer<QWidget> page = m_page;
    if (!page) {
        co_return;
    }
    const quint64 opening = m_opening;
    FileDialogOptions options;
    options.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    QCoro::Task<QStringList> choosing = FileDialogs::current().openFiles(options);
    const QStringList picked = co_await choosing;
    if (picked.isEmpty() || !page || m_opening != opening) {
        co_return;
    }
    // Only the first file is used, even if the dialog returns several.
    const QString path = picked.front();
    const QFileInfo file(path);
    // Checked before the upload state is set, so a path that is not a regular file leaves no
    // progress bar behind.
    if (path.isEmpty() || !file.isFile()) {
        showCustomSnackBar(page, kUnreadableFile, true);
        co_return;
    }
    const QString name = file.fileName();
    m_form.setUploading(key);
    m_refresh();
    try {
        MediaService media;
        const QString visibility = QStringLiteral("BUSINESS");
        QCoro::Task<std::optional<MediaFile>> uploading = media.uploadSingle(name, path, visibility);
        const std::optional<MediaFile> stored = co_await uploading;
        if (page && m_opening == opening) {
            // An answer without a usable id counts as a failure, since the form refers to the file
            // by that id.
            if (!stored || !stored->id || stored->id->isEmpty()) {
                showCustomSnackBar(page, kUploadFailed, true);
            } else {
                m_form.attachFile(key, *stored->id, name);
                m_refresh();
                if (m_autofill) {
                    QCoro::Task<> filling = runAutofill(path, name);
                    co_await filling;
                }
            }
        }
    } catch (...) {
        // The button's handler drops the task, so an exception leaving this block would have no
        // caller to report it. It is shown only if the same opening is still on screen.
        if (page && m_opening == opening) {
            showApiError(page, std::current_exception(), kUploadFailed);
        }
    }
    if (page && m_opening == opening) {
        // Another file field may have started its own upload meanwhile, so the mark is cleared
        // only while it still names this field.
        if (m_form.uploadingKey() == key) {
            m_form.setUploading(std::nullopt);
        }
        m_refresh();
    }
}

// Needs a non-empty m_autofill, which attachFile() checks before calling; an empty std::function
// would throw here.
QCoro::Task<> InsuranceFormView::runAutofill(QString filePath, QString fileName) {
    QPointer<QWidget> page = m_page;
    const quint64 opening = m_opening;
    QCoro::Task<std::optional<Json>> reading = m_autofill(filePath, fileName);
    const std::optional<Json> answer = co_await reading;
    if (!page || m_opening != opening) {
        co_return;
    }
    // No answer is treated as an empty object, so both cases reach the same message. If 3 fields
    // are filled the message is a normal one; if 0 are, it is shown as an error.
    const int filled = m_form.autofill(answer.value_or(Json::object()));
    syncEditors();
    m_refresh();
    showCustomSnackBar(page, InsuranceForm::autofillMessage(filled), filled == 0);
}
