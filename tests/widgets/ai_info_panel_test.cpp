// The AI info panel in its states.

#include "widgets/ai_info_panel.h"
#include "component_test_fixture.h"
#include "widgets/ai_edit_post_toggle.h"
#include "widgets/ai_status_chip.h"
#include "widgets/app_switch.h"
#include "widgets/counted_text_area.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_button.h"
#include "widgets/glyph_view.h"
#include "widgets/text_controller.h"

#include <QPlainTextEdit>
#include <QTest>

// Builds AiInfoPanel from different options and checks which parts appear and what they say. The
// options decide everything up front: the processed flag sets the title and chip, blank texts
// leave their blocks out, and callbacks or a controller make parts interactive. Each test
// therefore builds a new panel for each set of options instead of changing one.
class AiInfoPanelTest : public ComponentTest {
protected:
    // The labels the panel shows, in order.
    static QStringList labels(const AiInfoPanel& panel) {
        QStringList texts;
        for (const ElidedLabel* label : panel.findChildren<ElidedLabel*>()) {
            texts.append(label->text());
        }
        return texts;
    }
};

TEST_F(AiInfoPanelTest, StateWithoutAnAnswerCountsAsWaiting) {
    AiInfoPanelOptions waiting;
    AiInfoPanel panel(waiting);
    EXPECT_EQ(panel.titleLabel()->text(), QStringLiteral("AI Entegrasyonu"));
    EXPECT_EQ(panel.statusChip()->text(), QStringLiteral("Bekliyor"));
    EXPECT_TRUE(panel.findChild<GlyphView*>(QStringLiteral("aiRobot"))->isOutlined());
    // No onRequeue callback was given, so there is no button at all rather than one that does
    // nothing.
    EXPECT_EQ(panel.requeueButton(), nullptr);

    AiInfoPanelOptions done;
    done.aiProcessed = true;
    AiInfoPanel processed(done);
    EXPECT_EQ(processed.titleLabel()->text(), QStringLiteral("AI Analizi Tamamlandı"));
    EXPECT_EQ(processed.statusChip()->text(), QStringLiteral("İşlendi"));
    EXPECT_FALSE(processed.findChild<GlyphView*>(QStringLiteral("aiRobot"))->isOutlined());
}

TEST_F(AiInfoPanelTest, EditableContextStopsAt512AndReplacesTheStoredOne) {
    // The panel gets only a pointer to the controller, so the controller is declared first and
    // outlives it.
    TextController controller(QStringLiteral("önceki"));
    AiInfoPanelOptions options;
    options.editable = true;
    options.descriptionController = &controller;
    options.aiDescription = QStringLiteral("kayıttaki bağlam");
    AiInfoPanel panel(options);
    ASSERT_NE(panel.descriptionEditor(), nullptr);
    EXPECT_EQ(panel.descriptionLabel(), nullptr);
    // The controller's text takes the place of the stored description, which must not appear as a
    // label as well.
    EXPECT_FALSE(labels(panel).contains(QStringLiteral("kayıttaki bağlam")));
    // The count starts from the controller's text: "önceki" has six characters.
    EXPECT_EQ(panel.descriptionEditor()->counter()->text(), QStringLiteral("6/512"));

    QPlainTextEdit* editor = panel.descriptionEditor()->editor();
    // 600 characters go in and 512 remain. The limit must hold for text set in one go, and in the
    // controller as well as in the counter.
    editor->setPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(controller.text().size(), 512);
    EXPECT_EQ(panel.descriptionEditor()->counter()->text(), QStringLiteral("512/512"));
    EXPECT_EQ(editor->placeholderText(),
              QStringLiteral("AI'nın bu kaydı analiz ederken kullanması için ek bağlam girin…"));
}

TEST_F(AiInfoPanelTest, EditableWithoutAControllerShowsTheStoredContext) {
    AiInfoPanelOptions options;
    // Being editable is not enough: without a controller there is nowhere to put the edits, so the
    // panel falls back to a read-only label.
    options.editable = true;
    options.aiDescription = QStringLiteral("<i>sunucudan</i> gelen bağlam");
    AiInfoPanel panel(options);
    EXPECT_EQ(panel.descriptionEditor(), nullptr);
    ASSERT_NE(panel.descriptionLabel(), nullptr);
    EXPECT_TRUE(labels(panel).contains(QStringLiteral("AI Bağlamı:")));
    // The tags must come back as they were, as plain characters of the text.
    EXPECT_EQ(panel.descriptionLabel()->text(), QStringLiteral("<i>sunucudan</i> gelen bağlam"));
}

TEST_F(AiInfoPanelTest, BlankTextsShowNoBlocks) {
    AiInfoPanelOptions options;
    // Text made only of spaces or line breaks counts as missing, so neither a block nor its
    // heading is built.
    options.aiDescription = QStringLiteral("   ");
    options.aiComment = QStringLiteral(" \n ");
    AiInfoPanel panel(options);
    EXPECT_EQ(panel.descriptionLabel(), nullptr);
    EXPECT_EQ(panel.commentLabel(), nullptr);
    EXPECT_FALSE(labels(panel).contains(QStringLiteral("AI Yorumu:")));

    // The same options are used again with only the comment changed, so the description is still
    // blank here.
    options.aiComment = QStringLiteral("Öneri");
    AiInfoPanel withComment(options);
    ASSERT_NE(withComment.commentLabel(), nullptr);
    EXPECT_EQ(withComment.commentLabel()->text(), QStringLiteral("Öneri"));
}

TEST_F(AiInfoPanelTest, RequeueButtonCallsTheOwner) {
    int requeued = 0;
    AiInfoPanelOptions options;
    // Setting the callback is what makes the button appear.
    options.onRequeue = [&requeued] { ++requeued; };
    AiInfoPanel panel(options);
    ASSERT_NE(panel.requeueButton(), nullptr);
    EXPECT_EQ(panel.requeueButton()->toolTip(),
              QStringLiteral("AI yorumunu yeniden kuyruğa gönder"));
    QTest::mouseClick(panel.requeueButton(), Qt::LeftButton);
    EXPECT_EQ(requeued, 1);
}

TEST_F(AiInfoPanelTest, EditPostSwitchHandsTheNewValueBack) {
    QList<bool> changes;
    AiInfoPanelOptions options;
    options.showEditPostToggle = true;
    options.onEditPostChanged = [&changes](bool on) { changes.append(on); };
    AiInfoPanel panel(options);
    AiEditPostToggle* toggle = panel.editPostToggle();
    ASSERT_NE(toggle, nullptr);
    // editPost was not set, so the switch starts off, with the milder of the two explanations.
    EXPECT_FALSE(toggle->value());
    EXPECT_EQ(
        toggle->explanation()->text(),
        QStringLiteral("AI yalnızca kısa bir SEO meta-açıklaması ve tavsiye yorumu üretecek."));
    QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
    // One click gives exactly one call, carrying the new value and not the old one.
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_EQ(toggle->explanation()->text(),
              QStringLiteral(
                  "AI başlığı, meta açıklamayı ve içeriği SEO kurallarına göre YENİDEN YAZACAK."));

    AiInfoPanelOptions fixed;
    fixed.showEditPostToggle = true;
    fixed.editPost = true;
    // Without a callback nobody could receive a change, so the switch is disabled but still shows
    // that it is on.
    AiInfoPanel withoutCallback(fixed);
    EXPECT_FALSE(withoutCallback.editPostToggle()->toggle()->isEnabled());
    EXPECT_TRUE(withoutCallback.editPostToggle()->value());
}
