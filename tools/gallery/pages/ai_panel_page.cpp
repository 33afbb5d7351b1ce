// The AI panel in its states (waiting, processed with a comment, editable
// in a form, with the post-rewrite switch) and the Markdown view.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "widgets/ai_info_panel.h"
#include "widgets/markdown_view.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Stacks the panels at a fixed width, so their texts wrap alike in each column. Adding them to the
// layout makes the new box their parent, and it deletes them with itself.
QWidget* column(QList<QWidget*> panels, int width) {
    auto* box = new QWidget;
    box->setFixedWidth(width);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* panel : panels) {
        layout->addWidget(panel);
    }
    // Takes up the spare height, so the panels are not pulled apart when the column is taller than
    // its contents.
    layout->addStretch();
    return box;
}

// Builds one options value per state and lays the panels out in three columns. The owner is handed
// to the text controllers; buildAiPanelPage passes the page root, not the box returned here.
QWidget* panels(QObject* owner) {
    AiInfoPanelOptions waiting;
    waiting.aiDescription = QStringLiteral("Merkez şube; hafta sonları kapalı.");
    AiInfoPanelOptions done;
    done.aiProcessed = true;
    done.aiDescription = QStringLiteral("Kadıköy şubesi, öğle saatlerinde yoğun.");
    done.aiComment = QStringLiteral(
        "Öğle saatlerinde kasa sayısını artırmak bekleme süresini kısaltabilir. Hafta sonu "
        "cirosu hafta içinin %40 üzerinde; personel planı buna göre gözden geçirilmeli.");
    // Set but empty, so requeueing from the picture does nothing.
    done.onRequeue = [] {};
    AiInfoPanelOptions editable;
    editable.editable = true;
    editable.descriptionController =
        new TextController(QStringLiteral("Yeni açılan şube, ilk üç ay kampanyalı."), owner);
    editable.onRequeue = [] {};
    AiInfoPanelOptions post;
    post.aiProcessed = true;
    post.aiComment = QStringLiteral("Başlık 60 karakteri aşıyor; kısaltılması önerilir.");
    post.showEditPostToggle = true;
    post.editPost = true;
    // Ignores the new value: flipping the switch reaches no stored state here.
    post.onEditPostChanged = [](bool) {};
    // Leaves editPost at its default, where the options above set it to true.
    AiInfoPanelOptions postOff;
    postOff.showEditPostToggle = true;
    postOff.editable = true;
    postOff.descriptionController = new TextController(QString(), owner);
    postOff.onEditPostChanged = [](bool) {};

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(column({GalleryParts::caption(QStringLiteral("waiting, with context")),
                           new AiInfoPanel(waiting),
                           GalleryParts::caption(QStringLiteral("processed, with a comment")),
                           new AiInfoPanel(done)},
                          420),
                   0, Qt::AlignTop);
    row->addWidget(
        column(
            {GalleryParts::caption(QStringLiteral("editable in a form")), new AiInfoPanel(editable),
             GalleryParts::caption(QStringLiteral("post: rewrite on")), new AiInfoPanel(post)},
            420),
        0, Qt::AlignTop);
    row->addWidget(column({GalleryParts::caption(QStringLiteral("post form: rewrite off")),
                           new AiInfoPanel(postOff)},
                          420),
                   0, Qt::AlignTop);
    // Keeps the columns at the left when the page is wider than they need.
    row->addStretch();
    auto* box = new QWidget;
    // The row was made without a parent; installing it here makes the box the parent of the
    // columns already added.
    box->setLayout(row);
    return box;
}

// One text exercises a heading, emphasis, a list, a link, raw HTML, an image and a table. The HTML
// paragraph says in words how it should appear, so the picture can be compared with its own text.
QWidget* markdown() {
    auto* view = new MarkdownView(QStringLiteral(
        "## Proje Özeti\n\n"
        "Bu proje **web sitesi** yenilemesini kapsar.\n\n"
        "- Tasarım: *tamamlandı*\n"
        "- Geliştirme: devam ediyor\n\n"
        "Ayrıntılar için [proje sayfası](https://example.com/proje).\n\n"
        "<b>Ham HTML</b> metin olarak görünür; ![resim](https://example.com/a.png) yüklenmez.\n\n"
        "| Aşama | Durum |\n|---|---|\n| Analiz | Bitti |\n| Test | Sırada |\n"));
    view->setFixedSize(560, 380);
    return view;
}

// GalleryParts::page hands back the content layout through the pointer, which is null until then,
// so the sections can only be added after that call. The caller receives the root and owns it.
QWidget* buildAiPanelPage() {
    QVBoxLayout* page = nullptr;
    QWidget* root = GalleryParts::page(QStringLiteral("AI panel and Markdown"), &page);
    QVBoxLayout* s = GalleryParts::section(page, QStringLiteral("AI info panel"));
    s->addWidget(panels(root));
    QVBoxLayout* m = GalleryParts::section(page, QStringLiteral("Markdown view"));
    m->addWidget(markdown());
    page->addStretch();
    return root;
}

// No readiness check is given, because the builder sets all the contents before it returns.
const GalleryRegistration kAiPanelPage{
    {QStringLiteral("ai"), QStringLiteral("AI panel"), &buildAiPanelPage, QSize(1400, 1100)}};

}  // namespace
