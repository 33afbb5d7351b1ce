// What a later start of the program sends the running instance: the link it
// was launched with, or nothing (a plain second start, which only raises the
// window). Only links of the application's own scheme travel; the size of a
// message is capped so a peer cannot make the running instance buffer without end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace HandOffMessage {

inline constexpr qsizetype kMaxBytes = 16 * 1024;

// Whether `text` is a link of the application's scheme ("velkora:").
bool isAppLink(const QString& text);

// The first application link among the launch arguments; empty when there is none.
QString linkOf(const QStringList& arguments);

// The bytes that carry `link` (an application link or empty) to the running instance.
QByteArray encode(const QString& link);

// The link a received message carries (empty for a plain start); nothing when
// the message is too long, not UTF-8 or carries anything but an application link.
std::optional<QString> decode(const QByteArray& message);

}  // namespace HandOffMessage
