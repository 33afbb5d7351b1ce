// A click that closes a suggestion field's offers reaches what lies under it:
// the field clicked gets the keyboard, not the field the offers belonged to.

#include "widgets/suggestion_field.h"
#include "component_test_fixture.h"
#include "widgets/app_form_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support/run_coroutine.h"

namespace {

// The tests open the offers of one suggestion field by typing into it, then click somewhere and
// check where the click and the keys that follow end up. The base fixture supplies the window, and
// SetUp fills it with two columns so that an open list covers none of the click targets. Clicks on
// other widgets are sent to the top window, so Qt routes them past the open popup as it does real
// pointer input, while a click on an offer goes to the list itself. TearDown closes whatever
// popups are still open before the window goes away.
enum class ClickedNext { PlainField, OtherSuggestionField, Button };

struct SuggestionClickRow {
    std::string name;
    ClickedNext clicked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; otherwise a failure prints the row as raw bytes.
void PrintTo(const SuggestionClickRow& row, std::ostream* out) {
    *out << row.name;
}

class SuggestionFieldClickTest : public ComponentTest {
protected:
    // The base SetUp runs first because the layouts are installed on its window. Widgets made
    // without a parent are adopted by that window when they join a layout.
    void SetUp() override {
        ComponentTest::SetUp();
        // The offers open under the field on the left, clear of the fields on the right.
        auto* row = new QHBoxLayout(&window);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        row->addLayout(left);
        row->addLayout(right);
        source = new SuggestionField(nullptr, QStringLiteral("Kaynak"));
        source->setSuggestions(
            {QStringLiteral("SERVIS"), QStringLiteral("SORUNLU"), QStringLiteral("SAHA")});
        department = new SuggestionField(nullptr, QStringLiteral("Departman"));
        department->setSuggestions({QStringLiteral("Makineler")});
        note = new AppFormField(nullptr, QStringLiteral("Not"));
        button = new QPushButton(QStringLiteral("Kaydet"));
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        left->addWidget(source);
        // The stretch pushes the field to the top of its column and leaves free room below for the
        // list.
        left->addStretch();
        right->addWidget(department);
        right->addWidget(note);
        right->addWidget(button);
        right->addStretch();
        activate();
        // Clicks and keys go to window.windowHandle(), which needs a native window on screen. A
        // fatal failure here makes GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // A test can end with offers open, as the other-suggestion-field case does. An open popup
        // keeps taking mouse and key input, so both are hidden before the base class cleans up;
        // hiding a hidden one does nothing.
        for (SuggestionField* field : {source, department}) {
            field->completer()->popup()->hide();
        }
        ComponentTest::TearDown();
    }

    // Types into the first field; its offers open.
    QAbstractItemView* typeIntoSource(const QString& text) {
        QLineEdit* typedInto = source->field()->lineEdit();
        // keyClicks sends keys straight to the widget it is given and does not move the focus, so
        // the focus is set first.
        typedInto->setFocus();
        QTest::keyClicks(typedInto, text);
        QAbstractItemView* offers = source->completer()->popup();
        // Opening may take a few turns of the event loop. Callers still assert visibility on the
        // returned view.
        waitUntil([&] { return offers->isVisible(); });
        return offers;
    }

    // A click in the middle of `target`, through the window as a pointer gives it.
    void clickThroughWindow(QWidget* target) {
        // A click on a QWindow takes window coordinates, so the centre is mapped from the target.
        // Sending it to the target widget instead would bypass the popup and prove nothing about
        // the closing click.
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }

    // The keys go wherever Qt routes them, to the open popup or the focused widget, which is what
    // the tests check. toLatin1() gives 0 for a character outside Latin-1, so the text must stay
    // within that set.
    void typeThroughWindow(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(window.windowHandle(), c.toLatin1());
        }
    }

    SuggestionField* source = nullptr;
    SuggestionField* department = nullptr;
    AppFormField* note = nullptr;
    QPushButton* button = nullptr;
    // GoogleTest builds a new fixture for each test, so the count starts at 0 every time.
    int buttonClicks = 0;
};

// The parameter is added in a subclass so that the plain fixture stays usable with TEST_F.
class SuggestionFieldNextClick : public SuggestionFieldClickTest,
                                 public ::testing::WithParamInterface<SuggestionClickRow> {};

TEST_P(SuggestionFieldNextClick, TheClickClosingTheOffersReachesTheWidgetUnderIt) {
    QAbstractItemView* offers = typeIntoSource(QStringLiteral("S"));
    ASSERT_TRUE(offers->isVisible());

    switch (GetParam().clicked) {
        case ClickedNext::PlainField:
            clickThroughWindow(note->lineEdit());
            EXPECT_FALSE(offers->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), note->lineEdit());
            typeThroughWindow(QStringLiteral("abc"));
            EXPECT_EQ(note->text(), QStringLiteral("abc"));
            break;
        case ClickedNext::OtherSuggestionField:
            clickThroughWindow(department->field()->lineEdit());
            EXPECT_FALSE(offers->isVisible());
            // Its own offers open on it and pass the keys on to it.
            EXPECT_TRUE(department->completer()->popup()->isVisible());
            typeThroughWindow(QStringLiteral("mak"));
            EXPECT_EQ(department->field()->text(), QStringLiteral("mak"));
            break;
        case ClickedNext::Button:
            clickThroughWindow(button);
            EXPECT_FALSE(offers->isVisible());
            // Exactly one: 0 would mean that closing the offers swallowed the click, 2 that it was
            // delivered twice.
            EXPECT_EQ(buttonClicks, 1);
            break;
    }
    // Holds for every row: closing the offers by a click elsewhere must neither complete nor clear
    // the typed text.
    EXPECT_EQ(source->field()->text(), QStringLiteral("S"));
}

INSTANTIATE_TEST_SUITE_P(NextWidgets, SuggestionFieldNextClick,
                         ::testing::Values(SuggestionClickRow{"aPlainField",
                                                              ClickedNext::PlainField},
                                           SuggestionClickRow{"anotherSuggestionField",
                                                              ClickedNext::OtherSuggestionField},
                                           SuggestionClickRow{"aButton", ClickedNext::Button}),
                         RowName{});

TEST_F(SuggestionFieldClickTest, AClickOnAnOfferStillChoosesIt) {
    // Two letters leave SORUNLU as the sole match, so row 0 is known whatever the order of the
    // list.
    QAbstractItemView* offers = typeIntoSource(QStringLiteral("SO"));
    ASSERT_TRUE(offers->isVisible());
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view.
    const QRect row = offers->visualRect(offers->model()->index(0, 0));
    QTest::mouseClick(offers->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(source->field()->text(), QStringLiteral("SORUNLU"));
    EXPECT_FALSE(offers->isVisible());
}

}  // namespace
