// Markdown that came from a foreign page, made safe to keep: raw HTML (blocks
// and inline tags) turns into text that shows the tags literally, all other
// Markdown stays as it was meant.
#pragma once

#include <QString>

QString escapeRawHtml(const QString& markdown);
