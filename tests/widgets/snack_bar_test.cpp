// The window's message bars: the queue, the replacing short bar, display
// times, widths, sounds, and the error helper's message rule.

#include "component_test_fixture.h"
#include "util/http/api_exception.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/overlay_dialog.h"
#include "widgets/snack_bars.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

// The cases show bars through the free functions and then look at what the window holds: the
// current bar, the host's waiting requests, geometry and the sounds played. Standard bars queue
// and are silent, while short bars take the place of the shown one, leave the queue waiting and
// play a sound. Time passes only through the fixture's clock, so each display time is checked just
// before and just after its end. Parameter tables cover widths, the choice between top and bottom,
// and which message an error ends up showing.
class SnackBarTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        window.show();
    }

    // Gives a readable text when no bar is up, so a comparison fails with a message instead of
    // following a null pointer.
    QString shown() {
        SnackBar* bar = currentBar();
        return bar ? bar->message() : QStringLiteral("<none>");
    }

    // Lists the requests still queued, in order and without the bar on screen. A window where no
    // bar was ever shown has no host, and then the list is empty.
    QStringList waiting() {
        QStringList messages;
        if (SnackBarHost* host = SnackBarHost::find(&window)) {
            for (const SnackBar::Request& request : host->waiting()) {
                messages.append(request.message);
            }
        }
        return messages;
    }
};

TEST_F(SnackBarTest, BarsWaitInOrderAndEachStaysItsTime) {
    showSnackBar(&window, QStringLiteral("bir"));
    showSnackBar(&window, QStringLiteral("iki"), true);
    showSnackBar(&window, QStringLiteral("üç"));
    EXPECT_EQ(shown(), QStringLiteral("bir"));
    EXPECT_EQ(waiting(), (QStringList{QStringLiteral("iki"), QStringLiteral("üç")}));

    // The two steps straddle the end of the display time: 20 ms before it the first bar still
    // stands, 20 ms after it the second one has taken over.
    clock.advanceBy(SnackBar::kStandardMs - 20);
    EXPECT_EQ(shown(), QStringLiteral("bir"));
    clock.advanceBy(40);
    EXPECT_EQ(shown(), QStringLiteral("iki"));
    EXPECT_TRUE(currentBar()->isError());

    // The close icon hides the bar at once; the next follows.
    QTest::mouseClick(currentBar()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("üç"));
    // The third bar's time counts from when it came up, not from when it was queued; otherwise it
    // would already have run out with the first.
    clock.advanceBy(SnackBar::kStandardMs + 20);
    EXPECT_EQ(currentBar(), nullptr);
    // The second bar was an error and still made no sound: standard bars are silent whatever their
    // kind of message.
    EXPECT_EQ(plays(AppSound::Success) + plays(AppSound::Error), 0);
}

TEST_F(SnackBarTest, ShortBarReplacesTheShownOneAndTheQueueWaitsBehindIt) {
    showSnackBar(&window, QStringLiteral("bir"));
    showSnackBar(&window, QStringLiteral("iki"));
    showCustomSnackBar(&window, QStringLiteral("kısa"));
    EXPECT_EQ(shown(), QStringLiteral("kısa"));
    EXPECT_EQ(currentBar()->kind(), SnackBar::Kind::Short);
    EXPECT_EQ(currentBar()->closeButton(), nullptr);
    // The replaced "bir" is dropped, not put back in the queue. Only "iki" is left to follow when
    // the short bar's time ends.
    EXPECT_EQ(waiting(), QStringList{QStringLiteral("iki")});

    clock.advanceBy(SnackBar::kShortMs - 20);
    EXPECT_EQ(shown(), QStringLiteral("kısa"));
    clock.advanceBy(40);
    EXPECT_EQ(shown(), QStringLiteral("iki"));

    // A short bar replaces another short bar the same way.
    showCustomSnackBar(&window, QStringLiteral("hata"), true);
    showCustomSnackBar(&window, QStringLiteral("tamam"));
    EXPECT_EQ(shown(), QStringLiteral("tamam"));
    EXPECT_EQ(plays(AppSound::Error), 1);
    // The two successes are "kısa" and "tamam", the one error is "hata". A sound plays for each
    // short bar as it is shown, even if another replaces it straight away.
    EXPECT_EQ(plays(AppSound::Success), 2);
}

TEST_F(SnackBarTest, HiddenBarsLeaveTheWindow) {
    showSnackBar(&window, QStringLiteral("bir"));
    // QPointer turns null when its object is destroyed, so the check below proves that the
    // replaced bar was deleted and not merely hidden.
    QPointer<SnackBar> first = currentBar();
    showCustomSnackBar(&window, QStringLiteral("iki"));
    clock.advanceBy(SnackBarHost::kExitMs + 20);
    settle();
    EXPECT_TRUE(first.isNull());
    // With the exit over, only the replacing bar may remain a child of the window; bars left
    // behind would pile up with each message.
    EXPECT_EQ(window.findChildren<SnackBar*>().size(), 1);
}

// The expected left edge and width follow from the window's width. At 1000 the standard bar is 350
// wide and centred, (1000 - 350) / 2 = 325. At 800 it fills the window less 15 on each side, 800 -
// 30 = 770. The short bar keeps 16 on each side even in the wide window, 1000 - 32 = 968.
struct BarWidthRow {
    std::string name;
    SnackBar::Kind kind;
    int windowWidth;
    int expectedWidth;
    int expectedLeft;
};

class BarWidthTest : public SnackBarTest, public ::testing::WithParamInterface<BarWidthRow> {};

TEST_P(BarWidthTest, BarsTakeTheirWidthFromTheWindow) {
    const BarWidthRow& row = GetParam();
    window.resize(row.windowWidth, 600);
    if (row.kind == SnackBar::Kind::Short) {
        showCustomSnackBar(&window, QStringLiteral("ileti"));
    } else {
        showSnackBar(&window, QStringLiteral("ileti"));
    }
    const QRect bar = currentBar()->geometry();
    EXPECT_EQ(bar.width(), row.expectedWidth);
    EXPECT_EQ(bar.left(), row.expectedLeft);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1 before comparing with the window's height of 600.
    EXPECT_EQ(bar.bottom() + 1, 600 - currentBar()->outerMargins().bottom());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BarWidthTest,
    ::testing::Values(
        BarWidthRow{"usual_bar_in_a_wide_window", SnackBar::Kind::Standard, 1000, 350, 325},
        BarWidthRow{"usual_bar_at_800", SnackBar::Kind::Standard, 800, 770, 15},
        BarWidthRow{"usual_bar_in_a_narrow_window", SnackBar::Kind::Standard, 500, 470, 15},
        BarWidthRow{"short_bar_in_a_wide_window", SnackBar::Kind::Short, 1000, 968, 16}),
    RowName());

TEST_F(SnackBarTest, MessagesArePlainTextOfAtMostTwoLines) {
    window.resize(500, 600);
    const QString markup = QStringLiteral("<b>kalın</b> <a href='x'>bağlantı</a>");
    showSnackBar(&window, markup);
    // The message may wrap at a space, so the shown lines are joined with one before they are
    // compared with the markup.
    EXPECT_EQ(currentBar()->messageLabel()->shownLines().join(QLatin1Char(' ')), markup);

    QString longText;
    for (int i = 0; i < 40; ++i) {
        // Forty times eleven characters give 440, far more than two lines hold in a window 500
        // wide.
        longText += QStringLiteral("uzun ileti ");
    }
    // Without this the long text would only join the queue behind the first bar, and the checks
    // below would read the wrong one.
    SnackBarHost::find(&window)->hideCurrent();
    showSnackBar(&window, longText);
    // The bar keeps the full message; only the label's shown lines are cut.
    ASSERT_EQ(shown(), longText);
    ElidedLabel* label = currentBar()->messageLabel();
    EXPECT_EQ(label->shownLines().size(), 2);
    EXPECT_TRUE(label->isElided());
    EXPECT_TRUE(label->shownLines().last().endsWith(QChar(0x2026)));
}

TEST_F(SnackBarTest, ATitledBarShowsItsHeadingAboveTheMessageAndMakesNoSound) {
    window.resize(1000, 600);
    showSnackBar(&window, QStringLiteral("Aynı ileti"), true);
    // Measured with the same message and the same error flag as the titled bar below, so any extra
    // height can only come from the heading.
    const int plainHeight = currentBar()->heightForWidth(SnackBarHost::kWideBarWidth);
    EXPECT_EQ(currentBar()->findChild<ElidedLabel*>(QStringLiteral("snackBarTitle")), nullptr);
    SnackBarHost::find(&window)->hideCurrent();

    showTitledSnackBar(&window, QStringLiteral("Hata"), QStringLiteral("Aynı ileti"), true);
    SnackBar* bar = currentBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), QStringLiteral("Hata"));
    EXPECT_TRUE(bar->isError());
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Standard);
    auto* title = bar->findChild<ElidedLabel*>(QStringLiteral("snackBarTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Hata"));
    // The heading takes room of its own, above the message.
    EXPECT_GT(bar->heightForWidth(SnackBarHost::kWideBarWidth), plainHeight);
    // Child geometry is only meaningful once the layout has placed the labels, so pending work has
    // to run before the two are compared.
    settle();
    EXPECT_LT(title->geometry().bottom(), bar->messageLabel()->geometry().top());
    EXPECT_EQ(plays(AppSound::Success) + plays(AppSound::Error), 0);
}

TEST_F(SnackBarTest, WithoutAContextNothingIsShown) {
    showSnackBar(nullptr, QStringLiteral("kimse görmez"));
    showCustomSnackBar(nullptr, QStringLiteral("kimse görmez"), true);
    showApiError(nullptr, {});
    // A null context must not create a host in some window found by other means.
    EXPECT_EQ(SnackBarHost::find(&window), nullptr);
    // The sound still tells the user something happened.
    EXPECT_EQ(plays(AppSound::Error), 2);
}

TEST_F(SnackBarTest, BarsStayAboveDialogsOpenedAfterThem) {
    showSnackBar(&window, QStringLiteral("üstte"));
    auto* dialog = new OverlayDialog;
    dialog->setPanel(new QWidget);
    DialogHost::of(&window)->show(dialog);
    const QObjectList order = window.children();
    // Qt paints children in the order of the parent's list, later ones on top. The bar must
    // therefore come after the dialog, although the dialog was added later.
    EXPECT_GT(order.indexOf(currentBar()), order.indexOf(dialog));
}

// Where the bar sits: at the bottom, or at the top when the bottom would cover
// the dialog shown or the field being typed in.
struct BarPlaceRow {
    std::string name;
    // What the user is busy with when the bar comes up. The two cases at the bottom cover the
    // bar's usual place and push it to the top.
    enum class Work { Nothing, FieldAtTheBottom, FieldAtTheTop, DialogAtTheBottom } work;
    bool atTheTop;
};

class BarPlaceTest : public SnackBarTest, public ::testing::WithParamInterface<BarPlaceRow> {};

TEST_P(BarPlaceTest, TheBarKeepsClearOfTheWorkWhenItCan) {
    window.resize(1000, 700);
    // A field only receives the keyboard focus while its window is the active one, and without
    // focus it would not count as being typed in.
    QApplication::setActiveWindow(&window);
    auto* field = new QLineEdit(&window);
    field->setGeometry(100, 20, 600, 48);
    field->show();
    switch (GetParam().work) {
    case BarPlaceRow::Work::Nothing:
        break;
    case BarPlaceRow::Work::FieldAtTheBottom:
        // The field now covers 630 to 677 of a window 700 high, which is where a bar at the bottom
        // would lie.
        field->move(100, 630);
        field->setFocus();
        break;
    case BarPlaceRow::Work::FieldAtTheTop:
        field->setFocus();
        break;
    case BarPlaceRow::Work::DialogAtTheBottom: {
        auto* dialog = new OverlayDialog;
        auto* panel = new QWidget;
        panel->setFixedSize(500, 300);
        dialog->setPanel(panel);
        // The insets leave 700 - 380 - 20 = 300, exactly the panel's height, so the panel reaches
        // from 380 down to 680 and covers the bar's usual place.
        dialog->setInsets(QMargins(0, 380, 0, 20));
        DialogHost::of(&window)->show(dialog);
        break;
    }
    }
    // Focus and the dialog's layout must be settled before the bar is shown, because its place is
    // judged against them.
    QApplication::processEvents();
    showCustomSnackBar(&window, QStringLiteral("Kaydedildi"));
    ASSERT_NE(currentBar(), nullptr);
    const QRect bar = currentBar()->geometry();
    if (GetParam().atTheTop) {
        // 350 is half the window's height, so the whole bar has to lie in the upper half.
        EXPECT_LT(bar.bottom(), 350) << bar.top();
    } else {
        EXPECT_GT(bar.top(), 600) << bar.top();
    }
    if (GetParam().work == BarPlaceRow::Work::FieldAtTheBottom) {
        EXPECT_FALSE(bar.intersects(field->geometry()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Work, BarPlaceTest,
    ::testing::Values(BarPlaceRow{"nothing", BarPlaceRow::Work::Nothing, false},
                      BarPlaceRow{"field_at_the_bottom", BarPlaceRow::Work::FieldAtTheBottom, true},
                      BarPlaceRow{"field_at_the_top", BarPlaceRow::Work::FieldAtTheTop, false},
                      BarPlaceRow{"dialog_at_the_bottom", BarPlaceRow::Work::DialogAtTheBottom,
                                  true}),
    RowName());

// The error is made by a function when the test runs. A missing fallback is nullopt, so it stays
// distinct from a fallback that is given.
struct ApiErrorRow {
    std::string name;
    std::function<std::exception_ptr()> error;
    std::optional<QString> fallback;
    QString expected;
};

class ApiErrorTest : public SnackBarTest, public ::testing::WithParamInterface<ApiErrorRow> {};

TEST_P(ApiErrorTest, ShowsTheServersMessageElseTheFallbackElseTheGeneralText) {
    const ApiErrorRow& row = GetParam();
    showApiError(&window, row.error(), row.fallback);
    ASSERT_NE(currentBar(), nullptr);
    EXPECT_EQ(currentBar()->message(), row.expected);
    EXPECT_TRUE(currentBar()->isError());
    EXPECT_EQ(currentBar()->kind(), SnackBar::Kind::Short);
    EXPECT_EQ(plays(AppSound::Error), 1);
}

namespace {

std::exception_ptr snackForbidden() {
    return std::make_exception_ptr(
        ApiException(403, QStringLiteral("Bu işlem için yetkiniz bulunmuyor.")));
}

// Stands for a technical failure. Its text must never reach the bar; the rows using it expect the
// fallback or the general message instead.
std::exception_ptr snackInternalError() {
    return std::make_exception_ptr(std::runtime_error("socket 12: connection reset by peer"));
}

const QString kSnackGeneral = QStringLiteral("Bir hata oluştu. Lütfen tekrar deneyin.");

}  // namespace

// The last row passes a null exception_ptr, which may not be rethrown, so the helper has to notice
// it first and then shows the general text.
INSTANTIATE_TEST_SUITE_P(
    Rule, ApiErrorTest,
    ::testing::Values(ApiErrorRow{"server_message", &snackForbidden, std::nullopt,
                                  QStringLiteral("Bu işlem için yetkiniz bulunmuyor.")},
                      ApiErrorRow{"server_message_beats_the_fallback", &snackForbidden,
                                  QStringLiteral("Kayıt silinemedi."),
                                  QStringLiteral("Bu işlem için yetkiniz bulunmuyor.")},
                      ApiErrorRow{"other_error_takes_the_fallback", &snackInternalError,
                                  QStringLiteral("Kayıt silinemedi."),
                                  QStringLiteral("Kayıt silinemedi.")},
                      ApiErrorRow{"other_error_without_fallback", &snackInternalError, std::nullopt,
                                  kSnackGeneral},
                      ApiErrorRow{"no_error_at_all", [] { return std::exception_ptr(); },
                                  std::nullopt, kSnackGeneral}),
    RowName());
