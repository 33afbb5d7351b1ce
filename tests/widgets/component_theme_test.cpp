// Shared components built in the dark theme show the light theme's colours
// once the theme switches, wherever they took a colour from the tokens.

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "design_test_fixture.h"
#include "services/core/theme_controller.h"
#include "widgets/admin/removable_chip.h"
#include "widgets/ai_edit_post_toggle.h"
#include "widgets/ai_info_panel.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/markdown_view.h"
#include "widgets/tutorial_dialog.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The dialog comes back without a parent; addToWindow then puts it in the window, which deletes
// it.
TutorialDialog* oneStepTutorial() {
    return new TutorialDialog(
        QStringLiteral("Yardım"),
        {TutorialStep{AppIcons::kInbox, QStringLiteral("Bir"), QStringLiteral("Açıklama"), {}}});
}

// The row holds functions because the table is filled during static initialisation, before widgets
// can be created. It also lets the test read the shown colour twice, before and after the switch.
struct ThemeFollowRow {
    const char* name;
    // Builds the component inside the window.
    std::function<void(QWidget& window)> build;
    // The colour the component shows now.
    std::function<QColor(QWidget& window)> shown;
    // The colour expected after the switch to light.
    std::function<QColor()> light;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const ThemeFollowRow& row, std::ostream* out) {
    *out << row.name;
}

// Finds a child by both type and object name. A missing child is recorded as a failure but does
// not end the test, so callers must handle null; they return an invalid colour.
template <class W>
W* themeChild(QWidget& window, const char* name) {
    W* child = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QColor labelColor(QWidget& window, const char* name) {
    const ElidedLabel* label = themeChild<ElidedLabel>(window, name);
    return label ? label->textStyle().color : QColor();
}

QColor glyphButtonColor(QWidget& window, const char* name) {
    const GlyphButton* button = themeChild<GlyphButton>(window, name);
    return button ? button->color() : QColor();
}

QColor glyphColor(QWidget& window, const char* name) {
    const GlyphView* glyph = themeChild<GlyphView>(window, name);
    return glyph ? glyph->color() : QColor();
}

// Adding to a layout that belongs to the window makes the window the parent of the child, and so
// its owner. Call it once per window, as a widget can have only one layout.
void addToWindow(QWidget& window, QWidget* child) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(child);
}

// One set-up serves the four AI rows of the table. The requeue callback and the toggle are there
// for the rows that look them up, and editPost is false because one row reads the label in its off
// state.
AiInfoPanel* waitingPanel() {
    AiInfoPanelOptions options;
    options.aiComment = QStringLiteral("Kayıt tutarlı görünüyor.");
    options.onRequeue = [] {};
    options.showEditPostToggle = true;
    options.editPost = false;
    options.onEditPostChanged = [](bool) {};
    return new AiInfoPanel(options);
}

// A table in a text document is a child frame of the root frame, so only the direct children are
// searched and the first table found gives the colour of its border.
QColor markdownTableGrid(QWidget& window) {
    const MarkdownView* view = themeChild<MarkdownView>(window, "markdownView");
    if (!view) {
        return QColor();
    }
    for (QTextFrame* frame : view->document()->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            return table->format().borderBrush().color();
        }
    }
    // ASSERT macros return without a value and cannot be used in a function that returns a colour,
    // so the failure is added by hand.
    ADD_FAILURE() << "no table in the document";
    return QColor();
}

// Character formats belong to the fragments inside a block. The walk therefore goes through
// blocks, then fragments, and takes the text colour of the first one that is an anchor.
QColor markdownLink(QWidget& window) {
    const MarkdownView* view = themeChild<MarkdownView>(window, "markdownView");
    if (!view) {
        return QColor();
    }
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                return it.fragment().charFormat().foreground().color();
            }
        }
    }
    ADD_FAILURE() << "no link in the document";
    return QColor();
}

// Each row gives a name, a builder, a reader for the colour on show and the expected token. The
// false passed to the tokens asks for the light value, whatever theme is active.
const ThemeFollowRow kThemeFollowRows[] = {
    {"markdownLink",
     [](QWidget& w) {
         addToWindow(w, new MarkdownView(QStringLiteral("Bkz. [sayfa](https://example.com)")));
     },
     [](QWidget& w) { return markdownLink(w); }, [] { return AppTokens::accentReadable(false); }},
    {"markdownTableGrid",
     [](QWidget& w) {
         addToWindow(w, new MarkdownView(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n")));
     },
     [](QWidget& w) { return markdownTableGrid(w); }, [] { return AppTokens::border(false); }},
    {"emptyStateMessage",
     [](QWidget& w) {
         addToWindow(w, new AppEmptyState(QStringLiteral("Kayıt yok"), AppIcons::kInbox));
     },
     [](QWidget& w) { return labelColor(w, "emptyStateMessage"); },
     [] { return AppTokens::textSecondary(false); }},
    {"alertMessageTakesTheReadableToneInLight",
     [](QWidget& w) { addToWindow(w, new AppAlertBox(QStringLiteral("Dikkat"))); },
     [](QWidget& w) { return labelColor(w, "alertMessage"); },
     [] { return AppTokens::readable(QColor::fromRgba(AppColors::kWarning), false); }},
    {"scaffoldMenuIcon",
     [](QWidget& w) {
         addToWindow(w, new AppScreenScaffold(QStringLiteral("Şubeler"), new QWidget));
         // The test opens its window 900 wide, where the scaffold has no leading button. At 600 it
         // is below the limit of 800 and the menu button exists to be read.
         w.resize(600, 400);
     },
     [](QWidget& w) { return glyphButtonColor(w, "scaffoldLeading"); },
     [] { return AppTokens::textPrimary(false); }},
    {"removableChipRemove",
     [](QWidget& w) {
         auto* chip = new RemovableChip(QStringLiteral("Etiket"), [] {});
         // The readers look children up by object name, so the button is given one here.
         chip->removeButton()->setObjectName(QStringLiteral("chipRemove"));
         addToWindow(w, chip);
     },
     [](QWidget& w) { return glyphButtonColor(w, "chipRemove"); },
     [] { return AppTokens::textSecondary(false); }},
    {"aiWaitingTitle", [](QWidget& w) { addToWindow(w, waitingPanel()); },
     [](QWidget& w) { return labelColor(w, "aiTitle"); },
     [] { return AppTokens::accentReadable(false); }},
    {"aiWaitingRobot", [](QWidget& w) { addToWindow(w, waitingPanel()); },
     [](QWidget& w) { return glyphColor(w, "aiRobot"); },
     [] { return AppTokens::accentReadable(false); }},
    {"aiRequeueButton", [](QWidget& w) { addToWindow(w, waitingPanel()); },
     [](QWidget& w) { return glyphButtonColor(w, "aiRequeue"); },
     [] { return AppTokens::textSecondary(false); }},
    {"aiEditPostLabelOff", [](QWidget& w) { addToWindow(w, waitingPanel()); },
     [](QWidget& w) { return labelColor(w, "aiEditPostLabel"); },
     [] { return AppTokens::textPrimary(false); }},
    {"tutorialClose", [](QWidget& w) { addToWindow(w, oneStepTutorial()); },
     [](QWidget& w) { return glyphButtonColor(w, "tutorialClose"); },
     [] { return AppTokens::textSecondary(false); }},
    {"tutorialSchoolIcon", [](QWidget& w) { addToWindow(w, oneStepTutorial()); },
     [](QWidget& w) { return glyphColor(w, "tutorialSchool"); },
     [] { return AppTokens::textSecondary(false); }},
};

// DesignTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base.
class ThemeFollowTable : public DesignTest, public ::testing::WithParamInterface<ThemeFollowRow> {
protected:
    ThemeController controller{nullptr};
};

}  // namespace

TEST_P(ThemeFollowTable, ComponentTakesTheLightColoursAfterASwitch) {
    const ThemeFollowRow& row = GetParam();
    controller.onInit();
    // The component must be built in the dark theme. If the run started in light, the toggle below
    // would go the wrong way.
    ASSERT_TRUE(isDarkNow());
    QWidget window;
    window.resize(900, 600);
    row.build(window);
    window.show();
    QCoreApplication::processEvents();
    // Guards against an empty success: if the component already had the light colour, the last
    // check would pass even for one that ignores the switch.
    ASSERT_NE(row.shown(window), row.light()) << "the dark colour must differ to show a switch";

    controller.toggleTheme();
    // Posted updates are delivered before the colour is read again. The component is the one built
    // earlier, so a colour copied once at construction is caught here.
    QCoreApplication::processEvents();
    ASSERT_FALSE(isDarkNow());
    EXPECT_EQ(row.shown(window), row.light());
}

INSTANTIATE_TEST_SUITE_P(Components, ThemeFollowTable, ::testing::ValuesIn(kThemeFollowRows),
                         RowName());
