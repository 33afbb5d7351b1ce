// Reads one stored password of an environment or a dependency on demand. The
// answer is handed to the caller only: nothing is kept, boxed or logged.
#pragma once

#include <QCoroTask>
#include <QString>

class ProjectSecretService {
public:
    // GET /<resource>/<id>/password: the answer's "password" ("" when it has
    // none). ApiException for another status than 200; a failed connection
    // raises the network's error.
    QCoro::Task<QString> reveal(QString resource, QString id) const;
};
