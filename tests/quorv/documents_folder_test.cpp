/*
 * Checks the order in which documentsFolder() looks for its answer: the XDG_DOCUMENTS_DIR
 * variable, then the user-dirs.dirs list in the configuration folder, then Documents under HOME.
 * Environment variables belong to the whole process, so the fixture's Environment member saves
 * what a test changes and restores it at the end. The tests point the variables into a temporary
 * folder, and the last one also opens a store there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "quorv/documents_folder.h"
#include "quorv/quorv.h"
#include "store_fixture.h"

namespace quorv {
namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    void set(const char* name, const std::string& value) {
        remember(name);
        ::setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    void remember(const char* name) {
        const char* value = std::getenv(name);
        // The value is copied because setenv may invalidate the pointer from getenv. An empty
        // optional records that the variable did not exist, which differs from being set to "".
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class DocumentsFolder : public testing::Test {
protected:
    test::TempFolder home;
    // Declared after home and so destroyed first: the variables are restored before the folder
    // object goes.
    Environment environment;
};

TEST_F(DocumentsFolder, TheEnvironmentWins) {
    environment.set("XDG_DOCUMENTS_DIR", (home.path() / "Docs").string());
    EXPECT_EQ(documentsFolder(), home.path() / "Docs");
}

TEST_F(DocumentsFolder, TheUsersDirectoryListComesNext) {
    environment.unset("XDG_DOCUMENTS_DIR");
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", (home.path() / "config").string());
    std::filesystem::create_directories(home.path() / "config");
    // The temporary stream closes at the end of this statement, so the list is on disk before
    // documentsFolder() reads it. $HOME is written literally and must be expanded by the reader.
    std::ofstream(home.path() / "config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n";
    EXPECT_EQ(documentsFolder(), home.path() / "Belgeler");
}

TEST_F(DocumentsFolder, OtherwiseDocumentsInTheHomeFolder) {
    environment.unset("XDG_DOCUMENTS_DIR");
    environment.set("HOME", home.path().string());
    // This folder is not created, so there is no user-dirs.dirs to find.
    environment.set("XDG_CONFIG_HOME", (home.path() / "none").string());
    EXPECT_EQ(documentsFolder(), home.path() / "Documents");

    // The box files lie in that folder itself.
    Quorv store(QuorvOptions{nullptr, nullptr, [](std::string_view) {}});
    store.initInDocuments();
    store.openBox("settings")->put("k", 1);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "Documents" / "settings.quorv"));
}

}  // namespace
}  // namespace quorv
