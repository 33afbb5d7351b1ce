#include "util/turkish_text.h"

QString turkishToEnglishLetters(const QString& text) {
    static const std::pair<char16_t, char16_t> kLetters[] = {
        {u'Ğ', u'G'}, {u'ğ', u'g'}, {u'Ü', u'U'}, {u'ü', u'u'}, {u'Ş', u'S'}, {u'ş', u's'},
        {u'İ', u'I'}, {u'ı', u'i'}, {u'Ö', u'O'}, {u'ö', u'o'}, {u'Ç', u'C'}, {u'ç', u'c'},
    };
    QString result = text;
    for (const auto& [turkish, ascii] : kLetters) {
        result.replace(QChar(turkish), QChar(ascii));
    }
    return result;
}

QString textToUrl(const QString& text) {
    // Qt's lower case of İ is "i" followed by a combining dot, which the ASCII
    // filter below drops, so İstanbul still becomes istanbul.
    QString slug = turkishToEnglishLetters(text.toLower());
    QString result;
    result.reserve(slug.size());
    for (const QChar c : slug) {
        if (c == u' ' || c == u'/') {
            result.append(u'-');
        } else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-') {
            result.append(c);
        }
    }
    return result;
}

QString turkishUpper(const QString& text) {
    QString upper = text;
    upper.replace(u'i', u'İ').replace(u'ı', u'I');
    return upper.toUpper();
}
