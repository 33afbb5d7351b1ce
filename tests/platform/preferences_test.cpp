#include "platform/qsettings_preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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

}  // namespace
