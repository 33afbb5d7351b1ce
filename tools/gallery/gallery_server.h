// The one test application server of the gallery's process, for pages whose
// screens talk to the server: the base URL points at it and a signed-in
// administrator's session is registered. Only with the test peers.
#pragma once

#include <QObject>

// After a page is closed: the requests it left hanging or held are let go, so
// no later page waits for one of the server's few worker threads (with the
// peers), and work that runs while a page is shown ends.
void galleryPageClosed();

// Signals each page's close, from the event loop's next turn on: work that a
// page shows running waits for it, so that none is left at the end.
class GalleryPageEnd : public QObject {
    Q_OBJECT

public:
    static GalleryPageEnd& instance();

Q_SIGNALS:
    void reached();
};

#ifdef VELKORA_GALLERY_PEERS

#include <QCoroTask>

#include <filesystem>

#include "util/json.h"

class TestAppServer;

// Started on first use; pages seed and script it for their own paths.
TestAppServer& galleryServer();

// The demo seed's collections (a seed file or the folder), their dates moved to
// the gallery's still day as the demo server moves them to the real one.
Json gallerySeed(const std::filesystem::path& fileOrFolder);

// Runs the event loop until `task` has ended (for a page's set-up).
void galleryWait(QCoro::Task<> task);

// Registers encrypted boxes in a temporary folder, with the gallery
// business's boxes open, unless a page did already.
void galleryBusinessBoxes();

#endif
