// Dialogs in a narrow window: a dialog as wide as getSuitableWidth of the
// window still lies wholly inside it, and follows the window's width.

#include "design_test_fixture.h"
#include "util/layout_sizes.h"
#include "widgets/admin/corporation_screen_access_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"

#include <QCheckBox>

#include <optional>

namespace {

// Opens a real dialog over a plain window and measures its panel, found through the window's
// DialogHost. Animations are switched off, so the geometry is final once the pending events have
// run. Each test ends its dialog with dismiss(), and TearDown gives the closing a turn of the
// event loop before the window is hidden.
class DialogFitTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        // Has to follow DesignTest::SetUp(), whose reset() sets the scale back to 1.0.
        AnimationTimeScale::set(0);
        window.resize(700, 720);
        window.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        window.hide();
        DesignTest::TearDown();
    }

    OverlayDialog* openScreenAccess() {
        asked.emplace(CorporationScreenAccessDialog::ask(&window, {u"AssetPage"_qs, u"PdksPage"_qs},
                                                         {u"PdksPage"_qs}));
        QCoreApplication::processEvents();
        DialogHost* host = DialogHost::of(&window);
        return host ? host->top() : nullptr;
    }

    static QRect panelIn(OverlayDialog* dialog) { return dialog->panel()->geometry(); }

    QWidget window;
    // Holds the running task of the open dialog. Declared after the window, so it is destroyed
    // before it.
    std::optional<QCoro::Task<std::optional<QStringList>>> asked;
};

}  // namespace

TEST_F(DialogFitTest, ADialogAsWideAsTheSuitableWidthStaysInsideANarrowWindow) {
    OverlayDialog* dialog = openScreenAccess();
    ASSERT_NE(dialog, nullptr);
    const QRect panel = panelIn(dialog);
    EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(panel))
        << panel.x() << "," << panel.y() << " " << panel.width() << "x" << panel.height();
    EXPECT_GE(panel.left(), dialog->insets().left());
    EXPECT_LE(panel.right(), window.width() - dialog->insets().right());
    dialog->dismiss();
}

TEST_F(DialogFitTest, ItFollowsTheWindowsWidth) {
    window.resize(1280, 720);
    QCoreApplication::processEvents();
    OverlayDialog* dialog = openScreenAccess();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(panelIn(dialog).width(), int(getSuitableWidth(1280)));
    // Resized while the dialog is open: the width must be worked out again, not just once on
    // opening.
    window.resize(900, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(panelIn(dialog).width(), int(getSuitableWidth(900)));
    dialog->dismiss();
}
