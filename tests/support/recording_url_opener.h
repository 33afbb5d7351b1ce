#pragma once

#include <QList>
#include <QUrl>

#include "widgets/external_url_opener.h"

// Keeps the links the code under test sends out instead of opening them.
class RecordingUrlOpener : public ExternalUrlOpener {
public:
    bool open(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
