// Pictures a test loads go to a cache folder of the test's own, never the
// user's, and nothing an earlier test loaded is still held in memory.
#pragma once

#include <QTemporaryDir>

#include "widgets/network_image_loader.h"

class PrivateImageCache {
public:
    PrivateImageCache() {
        NetworkImageLoader::instance().setCacheDirectory(m_folder.path());
        NetworkImageLoader::instance().clearMemoryCache();
    }
    PrivateImageCache(const PrivateImageCache&) = delete;
    PrivateImageCache& operator=(const PrivateImageCache&) = delete;

    bool isValid() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
};
