#pragma once

#include "models/cms/post.h"
#include "widgets/records/record_card.h"

#include <functional>

// The card of one post: its picture (the site's logo when it has none), its
// title ("Başlıksız") with the edit and delete icons, its public address as a
// link, its tags and, when the AI has something on it, the read-only AI panel.
// A tap on the card edits it too.
class PostCard : public RecordCard {
    Q_OBJECT

public:
    using Action = std::function<void(const Post&)>;

    PostCard(const Post& post, Action onEdit, Action onDelete, QWidget* parent = nullptr);

    // The post's address on its site: the site's address (with "http://"
    // before a bare host), "/posts/", the slug without one leading "/", ".html".
    static QString fullUrl(const Post& post);
    static bool hasAiData(const Post& post);
    // The tags in their order.
    static QStringList tags(const Post& post);
    // Opens fullUrl in the browser (web links only).
    static void launch(const Post& post);
};
