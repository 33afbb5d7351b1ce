#pragma once

#include "widgets/tutorial_step.h"

#include <QList>
#include <QString>

#include <optional>

// The fixed texts of a record page. The page's own texts come first; those
// after `emptyMessage` are the kit's, each with the text most pages show.
struct RecordPageTexts {
    QString title{};        // the frame's title, also the tutorial's unless it has its own
    QString newButton{};    // the add button above the cards
    QString createTitle{};  // the form's title in each mode
    QString updateTitle{};
    QString deleteTitle{};
    QString deleteWarning{};  // the red line above the fields in delete mode
    QList<TutorialStep> tutorial{};
    std::optional<QString> tutorialTitle{};  // when the tutorial's title is not the frame's
    // Shown under the add button while the list is empty (nothing when unset).
    std::optional<QString> emptyMessage{};

    // The form's buttons.
    QString cancelButton = QStringLiteral("İptal");
    QString createButton = QStringLiteral("Kaydet");
    QString updateButton = QStringLiteral("Güncelle");
    QString deleteButton = QStringLiteral("Silmeyi Onayla");
    QString refreshTooltip = QStringLiteral("Yenile");

    // A record that could not be fetched again, or is passive, before its
    // form opens: the dialog's title by mode, and its text.
    QString editFailedTitle = QStringLiteral("Düzenleme Başarısız");
    QString deleteFailedTitle = QStringLiteral("Silme İşlemi Başarısız");
    QString recordChangedText =
        QStringLiteral("Bu kayıt başka bir kullanıcı/işlem tarafından değiştirildi veya silindi.");

    // A submit that failed, with dialogs: the title of both dialogs, the lead
    // of the error's own text, and the general text.
    QString submitFailedTitle = QStringLiteral("İşlem Başarısız");
    QString submitErrorLead = QStringLiteral("Bir hata oluştu: ");
    QString submitFailedText = QStringLiteral("Bir hata oluştu. Daha sonra tekrar deneyin");

    // A submit with short messages: the success bar (none: back to the list
    // without one), the fallback of an error, and the error bar when no
    // record came back (none: the form stays without a word).
    std::optional<QString> successMessage = QStringLiteral("İşlem başarılı.");
    // The success bar of a delete, when it differs from a save's.
    std::optional<QString> deleteSuccessMessage{};
    QString failureMessage = QStringLiteral("İşlem başarısız.");
    std::optional<QString> noRecordMessage = QStringLiteral("İşlem başarısız.");

    // The search box's label, and the fallback of a failed load beside the
    // first list load.
    QString searchLabel = QStringLiteral("Ara");
    QString besideLoadFailedMessage = QStringLiteral("Liste yüklenemedi.");
};

// How a submit's outcome is told: the dialogs ("İşlem Başarısız"), or short
// message bars: the success message, the failure message when no record came
// back, and an error through showApiError with the failure message as its
// fallback (a server's message is shown as it is).
enum class RecordMessageStyle { Dialogs, Messages };

// Whether the page builds its own frame (title bar with "Yenile", help and
// the theme toggle) or sits in a host's frame or tab that has them.
enum class RecordPageFrame { Own, Hosted };

// Where the page's mode lives: in the controller (a page opened again shows
// the face it was left in) or in the page itself (each page starts at its list;
// several pages may share one controller).
enum class RecordPageModeHolder { Controller, Page };

struct RecordPageOptions {
    RecordMessageStyle messages = RecordMessageStyle::Dialogs;
    RecordPageFrame frame = RecordPageFrame::Own;
    RecordPageModeHolder modeHolder = RecordPageModeHolder::Controller;
    // The fade between the list and the form.
    int switchMs = 300;
    // With a hint, the list shows a search box above the add button (under the
    // list header, which then moves above it too); its text survives the form.
    std::optional<QString> searchHint{};
    // The add button comes last, after the list header.
    bool addButtonAfterHeader = false;
    // A page opened again on its form runs the opening load all the same
    // (loadList, then loadListExtras, and the form is built again with what
    // they brought); the loading icon still shows only on the list.
    bool opensLoadingInForm = false;
};
