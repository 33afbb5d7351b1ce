// An agency screen in a window over the registered controllers, signed in
// against the test application server, today 15 June 2024 at noon.
#pragma once

#include <QPointer>

#include "models/insurance/insurance_money.h"
#include "screens/record_page_fixture.h"
#include "support/insurance_registered.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "widgets/app_metric_card.h"
#include "widgets/app_tag_badge.h"
#include "widgets/insurance/insurance_views.h"

// The role path for business b1, so "Admin" gives "/BUSINESS_b1/InsuranceManager/Admin". The
// business has to match the businessId that insuranceScreenRecord writes.
inline QString insuranceScreenRole(const char* role) {
    return u"/BUSINESS_b1/InsuranceManager/%1"_qs.arg(QString::fromUtf8(role));
}

// `fields` is merged last, so a key given there replaces the default: {"passive", true} turns the
// record passive.
inline Json insuranceScreenRecord(const char* id, Json fields) {
    Json record{{"id", id}, {"corporationId", "c1"}, {"businessId", "b1"}, {"passive", false}};
    record.update(fields);
    return record;
}

class InsuranceScreenTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        grant({insuranceScreenRole("Admin")});
        bars = std::make_unique<SnackBarRecorder>(&window);
    }

    void TearDown() override {
        // Loads still running are waited for before any page is deleted. A timeout is reported but
        // does not stop the clean-up below.
        for (RecordPage* shownPage : window.findChildren<RecordPage*>()) {
            EXPECT_TRUE(waitUntil([shownPage] { return !shownPage->controller().isLoading(); }));
        }
        // Open dialogs go before the screen, so that none outlives the screen it was opened over.
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        // The QPointer is null when no screen was opened or the test already deleted it, and
        // deleting null does nothing.
        delete screen;
        // A record page inside the screen went with it, so the base class must not be left with
        // its address.
        page = nullptr;
        RecordPageTest::TearDown();
    }

    // Replaces the permissions as a whole; an earlier grant does not add up with this one.
    void grant(const QStringList& groups) {
        session.currentPermissions = UserPermissions::fromClaims(groups, {});
    }

    // Keeps the concrete type for the caller, while `screen` remembers only the last widget opened
    // for TearDown.
    template <typename W>
    W* openScreen(W* made) {
        screen = made;
        window.layout()->addWidget(made);
        window.show();
        return made;
    }

    // Waits for `condition`, then delivers the shows Qt queued for widgets a
    // rebuild added meanwhile: until then they do not count as shown.
    static bool settledWhen(const std::function<bool()>& condition) {
        // The result is taken before the events go out, so their delivery cannot change it. They
        // are delivered after a timeout as well.
        const bool held = waitUntil(condition);
        QCoreApplication::sendPostedEvents();
        return held;
    }

    // The first record page that shows, once its list is up.
    RecordPage* listedPage() const {
        for (RecordPage* candidate : window.findChildren<RecordPage*>()) {
            // isVisibleTo leaves out pages hidden by a parent within the window, such as one on a
            // tab that is not current.
            if (candidate->isVisibleTo(&window) && candidate->face() == RecordPage::Face::List &&
                !candidate->controller().isLoading()) {
                return candidate;
            }
        }
        return nullptr;
    }
    bool waitForList() {
        return waitUntil([this] { return listedPage() != nullptr; });
    }
    bool formOpen(PageMode mode) const {
        for (RecordPage* candidate : window.findChildren<RecordPage*>()) {
            if (candidate->isVisibleTo(&window) && candidate->face() == RecordPage::Face::Form &&
                candidate->pageMode() == mode) {
                return true;
            }
        }
        return false;
    }

    QList<InsuranceRowCard*> rows() const {
        return shown<InsuranceRowCard>(QStringLiteral("insuranceRowCard"));
    }
    // A missing label and an empty one both give an empty text.
    static QString rowText(QWidget* row, const char* name) {
        auto* label = row->findChild<ElidedLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QString();
    }
    QStringList titles() const {
        QStringList found;
        for (InsuranceRowCard* row : rows()) {
            found.append(rowText(row, "insuranceRowTitle"));
        }
        return found;
    }
    static QStringList tagsOf(QWidget* row) {
        QStringList found;
        for (AppTagBadge* tag : row->findChildren<AppTagBadge*>()) {
            found.append(tag->text());
        }
        return found;
    }
    static bool hasChild(QWidget* row, const char* name) {
        return row->findChild<QWidget*>(QString::fromUtf8(name)) != nullptr;
    }
    AppFormField* input(const char* key) const {
        return find<AppFormField>(u"insuranceField_"_qs + QString::fromUtf8(key));
    }
    // An empty text also stands for a card that is not there.
    QString metric(const char* name) const {
        auto* card = find<AppMetricCard>(QString::fromUtf8(name));
        return card ? card->shownValue() : QString();
    }

    // Declared before scopedClock, which is built from it and has to be destroyed first.
    ManualClock clock{DateTime::local(2024, 6, 15, 12, 0).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    InsuranceRegistered registered;
    QPointer<QWidget> screen;
    // Made in SetUp and released before the base class's window, because derived members are
    // destroyed first.
    std::unique_ptr<SnackBarRecorder> bars;
};
