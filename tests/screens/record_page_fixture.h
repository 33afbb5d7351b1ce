// A record page in a window, signed in against the test application server
// with real boxes: the page's flows run as a user's presses start them, and
// the test waits for what they show.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "controllers/core/record_controller_base.h"
#include "services/core/memory_settings_box.h"
#include "services/core/sound_service.h"
#include "support/background_work.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "widgets/alert_dialog.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_form_field.h"
#include "widgets/app_info_row.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/records/record_card.h"
#include "widgets/records/record_page.h"
#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"

class RecordPageSilence : public SoundPlayer {
public:
    void play() override {}
};

class RecordPageTest : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        AnimationTimeScale::set(0);
        sounds.onInit();
        window.resize(1000, 700);
        new QVBoxLayout(&window);
    }

    void TearDown() override {
        // The controller goes with the test: no load may still run into it.
        if (page) {
            EXPECT_TRUE(waitUntil([this] { return !page->controller().isLoading(); }));
        }
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        delete page;
        QApplication::processEvents();
        // The services are the test's: nothing they started may outlive them.
        server.releaseHeld();
        EXPECT_TRUE(waitForBackgroundWork());
        AnimationTimeScale::set(1);
    }

    // Shows the page in the window and waits until its first face is up.
    template <typename Page>
    Page* show(Page* shown) {
        page = shown;
        window.layout()->addWidget(shown);
        window.show();
        EXPECT_TRUE(waitUntil([shown] { return shown->face() != RecordPage::Face::Loader; }));
        return shown;
    }

    // The named widget of the page (or of the window, for dialogs).
    template <typename W = QWidget>
    W* find(const QString& name) const {
        const QList<W*> visible = shown<W>(name);
        return visible.isEmpty() ? nullptr : visible.front();
    }
    // The named widgets that show (faces on their way out are hidden).
    template <typename W = QWidget>
    QList<W*> shown(const QString& name) const {
        QList<W*> visible;
        for (W* widget : window.findChildren<W*>(name)) {
            if (widget->isVisibleTo(&window)) {
                visible.append(widget);
            }
        }
        return visible;
    }

    QList<RecordCard*> cards() const { return shown<RecordCard>(QStringLiteral("recordCard")); }
    // The "Ad" line of each card, in list order.
    QStringList cardNames() const {
        QStringList names;
        for (RecordCard* card : cards()) {
            for (AppInfoRow* row : card->findChildren<AppInfoRow*>()) {
                if (row->label() == QStringLiteral("Ad")) {
                    names.append(row->shownValue());
                }
            }
        }
        return names;
    }
    RecordCard* cardNamed(const QString& name) const {
        return cards().value(int(cardNames().indexOf(name)));
    }

    // Presses the named button of the widget and lets the event loop run.
    static void press(QWidget* within, const QString& name) {
        QAbstractButton* button = nullptr;
        for (auto* candidate : within->findChildren<QAbstractButton*>(name)) {
            if (candidate->isVisibleTo(within->window())) {
                button = candidate;
                break;
            }
        }
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        QApplication::processEvents();
    }
    void press(const QString& name) { press(&window, name); }

    // The form field with that label.
    AppFormField* field(const QString& label) const {
        for (AppFormField* candidate : shown<AppFormField>(QString())) {
            if (candidate->label() == label) {
                return candidate;
            }
        }
        return nullptr;
    }

    // The open dialogs as "title: text", bottom first.
    QStringList dialogs() const {
        QStringList shown;
        if (DialogHost* host = DialogHost::of(const_cast<QWidget*>(&window))) {
            for (OverlayDialog* dialog : host->dialogs()) {
                if (auto* alert = qobject_cast<AlertDialog*>(dialog)) {
                    shown.append(alert->titleLabel()->text() + QStringLiteral(": ") +
                                 alert->text());
                }
            }
        }
        return shown;
    }
    bool waitForDialogs(int count) {
        return waitUntil([this, count] { return dialogs().size() >= count; });
    }

    // The message bar shown now (empty when none).
    SnackBar::Request currentBar() const {
        SnackBarHost* host = SnackBarHost::find(const_cast<QWidget*>(&window));
        return host && host->current() ? host->current()->request() : SnackBar::Request{};
    }

    // Waits until the page shows its list again after a flow.
    bool waitForList() {
        return waitUntil(
            [this] { return page->face() == RecordPage::Face::List && !page->isFirstLoad(); });
    }

    MemorySettingsBox settings;
    SoundService sounds{&settings, [](AppSound) { return std::make_unique<RecordPageSilence>(); }};
    QWidget window;
    RecordPage* page = nullptr;
};
