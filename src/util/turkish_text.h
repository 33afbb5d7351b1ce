// Turkish text turned into plain ASCII and URL slugs, and its upper case.
#pragma once

#include <QString>

// Replaces Ğ ğ Ü ü Ş ş İ ı Ö ö Ç ç by G g U u S s I i O o C c.
QString turkishToEnglishLetters(const QString& text);

// Lower case, Turkish letters to ASCII, spaces and "/" to "-", then only a-z,
// 0-9 and "-" kept. Hyphen runs are neither collapsed nor trimmed.
QString textToUrl(const QString& text);

// Upper case by the Turkish rules: i becomes İ and ı becomes I ("fiş no" gives
// "FİŞ NO"); every other letter as Unicode has it.
QString turkishUpper(const QString& text);
