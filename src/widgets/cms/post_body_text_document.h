// The post body between its document model and the editor's QTextDocument.
// Embeds are object characters: images as image formats named by their URL,
// videos and dividers as objects of their own type carrying their data.
#pragma once

#include "models/cms/post_body.h"

#include <QTextFormat>

class QTextDocument;

namespace post_body {

inline constexpr int kVideoObject = QTextFormat::UserObject + 1;
inline constexpr int kDividerObject = QTextFormat::UserObject + 2;
// The URL of a video, "hr" for a divider.
inline constexpr int kEmbedDataProperty = QTextFormat::UserProperty + 1;

// Replaces the content of `target` with `document`.
void toTextDocument(const Document &document, QTextDocument &target);
Document fromTextDocument(const QTextDocument &source);

}  // namespace post_body
