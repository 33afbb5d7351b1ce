/*
 * Wires a host and a set of start options to the members of a test fixture, so that a test can
 * adjust them before the start and read the outcome afterwards. The lambdas write into the lists
 * and the counter held here, which is why they capture the fixture. Tear-down takes the widgets
 * apart first and clears the registry after them.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "app/app_start.h"
#include "app/url_scheme_registrar.h"
#include "platform/app_host.h"
#include "platform/memory_secure_store.h"
#include "support/fake_connectivity.h"
#include "util/registry.h"
#include "widgets/animations/animation_time_scale.h"

// What the scheme registration was asked to write.
class RecordingSchemeRegistrar : public UrlSchemeRegistrar {
public:
    explicit RecordingSchemeRegistrar(QStringList& written, bool refuse = false)
        : m_written(written), m_refuse(refuse) {}
    void registerScheme(const QString& programPath) override {
        m_written << programPath;
        // The path is recorded before the throw, so a refused registration still counts as one
        // attempt.
        if (m_refuse) {
            throw UrlSchemeRegistrationError(QStringLiteral("erişim reddedildi"));
        }
    }

private:
    QStringList& m_written;
    bool m_refuse;
};

// A start of the library in a temporary folder, with the program's plug-ins
// played by fakes and a registry emptied before and after.
class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().clear();
        // The scale is shared by the whole process, so TearDown puts it back to 1.
        AnimationTimeScale::set(0);
        root.resize(1280, 720);
        host.root = &root;
        host.plugins.secureStore = &secureStore;
        host.plugins.connectivity = &connectivity;
        host.firstFrameDrawn = [this] { ++firstFrames; };
        options.boxFolder = folder.filePath(QStringLiteral("documents")).toStdString();
        options.preferencesFile = folder.filePath(QStringLiteral("preferences.ini"));
        options.schemeRegistrar = [this] {
            return std::make_unique<RecordingSchemeRegistrar>(schemeWrites);
        };
        options.presentFailure = [this](const QString& message, bool running) {
            failures << message;
            failuresWhileRunning << running;
        };
    }

    void TearDown() override {
        root.hide();
        delete root.layout();
        // Direct children only: each deletes its own descendants, and a recursive list would hold
        // pointers already freed with their parents.
        qDeleteAll(root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        // Carries out pending deleteLater calls now, while the registry is still filled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::global().clear();
        AnimationTimeScale::set(1);
    }

    // Declared first and so destroyed last, after the window and the fakes.
    QTemporaryDir folder;
    QWidget root;
    MemorySecureStore secureStore;
    FakeConnectivity connectivity;
    AppHost host;
    AppStartOptions options;
    QStringList schemeWrites;
    QStringList failures;
    QList<bool> failuresWhileRunning;
    int firstFrames = 0;
};
