// Bodies of the content type application/x-www-form-urlencoded, as the identity
// server's token and logout endpoints take them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

using FormFields = QList<std::pair<QString, QString>>;

class FormUrlEncoding {
public:
    // One key or value as a URI query component: the unreserved characters
    // (A-Z, a-z, 0-9, "-", ".", "_", "~") stay, a space becomes "+", and every
    // other UTF-8 byte is written as "%" and two upper-case hex digits.
    static QByteArray encodeComponent(QStringView text);
    // "key=value" pairs joined by "&", in the given order.
    static QByteArray encode(const FormFields& fields);
};
