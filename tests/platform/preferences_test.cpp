#include "platform/qsettings_preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/file_mode.h"
#include "support/gtest_printers.h"

namespace {

TEST(QSettingsPreferences, KeepTextsAcrossInstancesOfTheSameFile) {
    QTemporaryDir folder;
    const QString file = folder.filePath("velkora.ini");
    {
        QSettingsPreferences preferences(file);
        EXPECT_EQ(preferences.text("persisted_base_url"), std::nullopt);
        preferences.setText("persisted_base_url", "https://a.example.com.tr");
        preferences.setText("other", "x");
        preferences.remove("other");
    }
    QSettingsPreferences preferences(file);
    EXPECT_EQ(preferences.text("persisted_base_url"), QString("https://a.example.com.tr"));
    EXPECT_EQ(preferences.text("other"), std::nullopt);
}

TEST(QSettingsPreferences, AValueThatIsNoTextReadsAsNone) {
    QTemporaryDir folder;
    const QString file = folder.filePath("velkora.ini");
    QSettings(file, QSettings::IniFormat).setValue("list", QStringList{"a", "b"});
    EXPECT_EQ(QSettingsPreferences(file).text("list"), std::nullopt);
}

// The preferences hold the user's server address: even under a umask that
// would let everyone read them, the file and the folders made for it are the
// user's alone, also after it was rewritten.
TEST(QSettingsPreferences, TheFileAndTheFoldersMadeForItAreTheUsersAlone) {
    QTemporaryDir folder;
    const QString file = folder.filePath("config/Velkora/velkora.ini");
    {
        const ScopedUmask open(0);
        QSettingsPreferences preferences(file);
        preferences.setText("persisted_base_url", "https://a.example.com.tr");
        preferences.setText("other", "x");
    }
    EXPECT_EQ(fileModeOf(folder.filePath("config")), 0700u);
    EXPECT_EQ(fileModeOf(folder.filePath("config/Velkora")), 0700u);
    EXPECT_EQ(fileModeOf(file), 0600u);
    EXPECT_EQ(QSettingsPreferences(file).text("persisted_base_url"),
              QString("https://a.example.com.tr"));
}

// An earlier build wrote the file with the umask's mode: it is narrowed as
// the program starts, and what it holds stays.
TEST(QSettingsPreferences, AFileLeftReadableByOthersIsNarrowedToTheUser) {
    QTemporaryDir folder;
    const QString file = folder.filePath("velkora.ini");
    {
        const ScopedUmask open(0);
        QSettings(file, QSettings::IniFormat).setValue("persisted_base_url", "https://b.example");
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther | QFile::WriteOther);
    ASSERT_EQ(fileModeOf(file), 0646u);

    const QSettingsPreferences preferences(file);
    EXPECT_EQ(fileModeOf(file), 0600u);
    EXPECT_EQ(preferences.text("persisted_base_url"), QString("https://b.example"));
}

}  // namespace
