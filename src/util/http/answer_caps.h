// How much of an answer a call reads into memory. A longer answer is refused
// (NetworkException::Kind::TooLarge) as soon as it announces or reaches more,
// without the rest being read. Downloads go to a file (HClient::download).
#pragma once

#include <QtGlobal>

namespace AnswerCaps {

// One record or a short answer: a record by id, an upload's answer, the
// identity server's and other servers' answers.
inline constexpr qint64 kRecord = qint64(8) << 20;
// A list of any page size (a grid of a million rows is about 80 MB); the
// default of the application server's calls.
inline constexpr qint64 kList = qint64(256) << 20;
// A file streamed to disk.
inline constexpr qint64 kDownload = qint64(2) << 30;

}  // namespace AnswerCaps
