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
// A message ends with this byte; a connection that closes before it carried none.
inline constexpr char kEnd = '\n';
// The running instance's answer once it took a message.
inline constexpr char kTaken = '+';

// Whether `text` is a link of the application's scheme ("velkora:").
bool isAppLink(const QString& text);

// The first application link among the launch arguments; empty when there is none.
QString linkOf(const QStringList& arguments);

// The bytes that carry `link` (an application link or empty) to the running
// instance, without the end byte.
QByteArray encode(const QString& link);

// What a log may say of `link`: its scheme, host and path, never its query,
// which can hold a sign-in code.
QString describe(const QString& link);

// The link a received message (without its end byte) carries (empty for a
// plain start); nothing when the message is too long, not UTF-8 or carries
// anything but an application link.
std::optional<QString> decode(const QByteArray& message);

}  // namespace HandOffMessage
