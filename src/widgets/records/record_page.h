#pragma once

#include "controllers/core/page_mode.h"
#include "util/observable.h"
#include "widgets/records/record_page_texts.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>
#include <vector>

class AppForm;
class AppScreenScaffold;
class QScrollArea;
class QVBoxLayout;
class RecordControllerBase;
class RecordFormBuilder;
class StagedBuild;
class TextController;

// The screen of one record type: a list of cards under a full-width add
// button, and in its place a form to create, update or confirm the deletion
// of one record. The mode lives in the page's controller, so a page opened
// again shows the face it was left in (a create form starts empty; an update
// or delete form, which would have no record, returns to the list).
//
// The frame carries the title and three actions: "Yenile" (reloads the list),
// help (the page's tutorial) and the theme toggle; a page hosted in another
// screen's frame or tab has none of its own. Until its first list load ends
// the page shows the loading icon. Faces change with a 300 ms fade (or the
// options' `switchMs`). With `RecordPageModeHolder::Page` the page keeps its
// mode itself and starts at the list.
//
// The flows every record page shares:
// - editing or deleting starts only after the record was fetched again and
//   found active, otherwise "Düzenleme Başarısız" / "Silme İşlemi Başarısız"
//   (a page whose service can't fetch one record opens the listed record);
// - submitting validates the form and asks readyToSubmit (neither in delete
//   mode: a record must stay deletable whatever its stored fields hold),
//   sends the record, and either returns to the reloaded list or tells the
//   failure: with dialogs "İşlem Başarısız" (twice after an error: its text
//   under the general message), with messages a bar (RecordMessageStyle);
// - returning to the list clears the form's texts and reloads.
//
// A record screen derives from RecordCrudPage<T>, which implements the record
// handling below for its controller; it adds its cards, fields and texts.
class RecordPage : public QWidget {
    Q_OBJECT

public:
    enum class Face { None, Loader, List, Form };

    static constexpr int kFadeInMs = 340;
    // The list's cards built per turn of the event loop (the first ones at once).
    static constexpr int kRowsPerTurn = 8;

    RecordPage(RecordControllerBase& controller, RecordPageTexts texts, QWidget* parent = nullptr);
    RecordPage(RecordControllerBase& controller, RecordPageTexts texts, RecordPageOptions options,
               QWidget* parent = nullptr);
    ~RecordPage() override;

    const RecordPageTexts& texts() const { return m_texts; }
    const RecordPageOptions& options() const { return m_options; }
    // None for a hosted page.
    AppScreenScaffold* scaffold() const { return m_scaffold; }
    Face face() const { return m_face; }
    QWidget* faceWidget() const { return m_faceWidget; }
    // The form of the form face; none on the other faces.
    AppForm* form() const;
    bool isFirstLoad() const { return m_firstLoad; }
    RecordControllerBase& controller() const { return m_controller; }
    // The shown mode: the list, or the form in one of three modes.
    PageMode pageMode() const { return modeCell()(); }
    // The search box's text as typed; searchQuery() trimmed and lower-cased.
    QString searchText() const;
    QString searchQuery() const;

    // Stops the page for good once its screen is left: no load that ends
    // later, change of its controller, search, build step or face switch
    // reaches its rows again. Answers the list's cards in list order, for
    // GradualTeardown to delete a few a turn; the page keeps the rest. A
    // page shown as a screen consents by itself; a screen that embeds one
    // calls this from its own teardown.
    QList<QWidget*> retire();
    bool isRetired() const { return m_retired; }
    // Every row of the records at hand is built: the list's rows come only
    // as it is read down to them, so its end is not the records' end before.
    bool listRowsAllBuilt() const;
    // Makes `screen`, whose own work stays off its pages' cards, consent to
    // go in pieces through the record pages inside it.
    static void consentThroughPages(QWidget* screen);

    // The flows, as the buttons start them.
    void openCreate();
    QCoro::Task<> openRecord(QString id, PageMode mode);
    QCoro::Task<> submit();
    QCoro::Task<> returnToList();
    QCoro::Task<> reload();

protected:
    // The card of the record at `index` of the controller's list; none leaves
    // the record out (a filter of the page).
    virtual QWidget* buildListRow(size_t index) = 0;
    // Shown between the add button and the cards, built with each list face.
    virtual QWidget* buildListHeader() { return nullptr; }
    // Whether the list offers the add button (a user who may not create
    // records does not see it).
    virtual bool offersCreate() const { return true; }
    // Shown in place of the cards when none is shown, under the icon.
    virtual std::optional<QString> emptyListMessage() const { return m_texts.emptyMessage; }
    virtual char32_t emptyListIcon() const;
    // The title of the form in `mode`.
    virtual QString formTitle(PageMode mode) const;
    // The red line above the fields in delete mode (it may name the record).
    virtual QString deleteWarning() const { return m_texts.deleteWarning; }
    // The inputs of the form, between the title and the buttons.
    virtual void buildForm(RecordFormBuilder& form) = 0;
    // A new current record, the texts filled from it.
    virtual void startCreate() = 0;
    // Fetches the record; when it is there and active, makes it the current
    // one, fills the texts and answers true.
    virtual QCoro::Task<bool> loadForEdit(QString id, PageMode mode) = 0;
    // Sends the record made from the form in `mode`: true when the service
    // gave a record back. Errors are raised.
    virtual QCoro::Task<bool> submitRecord(PageMode mode) = 0;
    // Asked after the form's checks pass, before anything is sent (not in
    // delete mode); false stops the submit quietly (the page has told the
    // user why).
    virtual QCoro::Task<bool> readyToSubmit(PageMode) { co_return true; }
    // Forgets the current record.
    virtual void dropCurrent() = 0;
    // Asked before a form opens; false keeps the list (the page has told the
    // user why).
    virtual bool canOpenForm() { return true; }
    // What the list shows besides the records, loaded after them when the
    // page first opens (the loading icon stays meanwhile) and on each return
    // to the list; "Yenile" reloads only the records.
    virtual QCoro::Task<> loadListExtras() { co_return; }
    // Runs beside the first list load (loadListExtras waits for both). An
    // error it raises is shown, and the page leaves its loading icon all the same.
    virtual QCoro::Task<> loadBesideFirstList() { co_return; }
    // The list load of the page, first load, "Yenile" and returns alike; never raises.
    virtual QCoro::Task<> loadList();
    // Called each time the form gives way to the list: `saved` after a
    // successful submit, false after "İptal".
    virtual void formClosed(bool /*saved*/) {}
    // Called with the list face's scroller each time the list face is built.
    virtual void listFaceBuilt(QScrollArea* /*scroller*/) {}
    // Runs a record's loading as openRecord does: its error shown, the form
    // opened in `mode` when it answers true, the "record changed" dialog when
    // false. For pages that open a record another way than by its id.
    QCoro::Task<> openLoaded(QCoro::Task<bool> load, PageMode mode);
    // While set, the loading icon stands in place of the list face.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    // A text of the form, owned by the page and emptied when the page returns
    // to the list.
    TextController* formText();
    // Builds the cards of the list face again, leaving the header as it is.
    void refreshListRows();
    // Builds the form face again in place, for a form whose inputs changed.
    void refreshForm();
    // The modal alert with "Tamam"; shown only while the page is there.
    void showErrorDialog(const QString& title, const QString& text);
    QSize windowSize() const { return m_windowSize; }

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void start();
    QCoro::Task<> firstLoad();
    void showFace();
    Face wantedFace() const;
    QWidget* buildLoader();
    QWidget* buildListFace();
    void fillListRows();
    QWidget* buildFormFace();
    QWidget* buildFormButtons(PageMode mode);
    QWidget* centred(QWidget* column);
    void applyWidths();

    void buildFrame(QWidget* body);
    QWidget* buildSearchBox();
    QCoro::Task<> closeForm(bool saved);
    Rx<PageMode>& modeCell() const;

    RecordControllerBase& m_controller;
    RecordPageTexts m_texts;
    RecordPageOptions m_options;
    AppScreenScaffold* m_scaffold = nullptr;
    QVBoxLayout* m_body;
    QPointer<QWidget> m_faceWidget;
    QPointer<QWidget> m_column;  // the face's centred column, as wide as the window allows
    QPointer<AppForm> m_form;
    QPointer<QWidget> m_listRows;  // the cards of the list face
    Face m_face = Face::None;
    std::vector<TextController*> m_formTexts;
    TextController* m_search;
    StagedBuild* m_rowBuild;
    mutable Rx<PageMode> m_ownMode{PageMode::List};
    QSize m_windowSize;
    bool m_started = false;
    bool m_firstLoad = false;
    bool m_busy = false;
    bool m_retired = false;  // left for good, going a few cards a turn
};
