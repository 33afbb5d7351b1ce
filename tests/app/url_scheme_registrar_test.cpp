#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/current_user_registry.h"
#include "app/desktop_entry_scheme_registrar.h"
#include "app/windows_url_scheme_registrar.h"
#include "support/file_mode.h"
#include "support/gtest_printers.h"

namespace {

// A file that cannot be opened reads as empty text, so one that was not written shows up as a
// failed comparison.
QString schemeFileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The registry of a test: what was written, in order; or a refusal.
class RecordedRegistry : public CurrentUserRegistry {
public:
    QStringList written;
    bool refuse = false;

    void setText(const QString& key, const QString& valueName, const QString& data) override {
        // The throw comes before the append, so a refused write leaves no trace in the list.
        if (refuse) {
            throw UrlSchemeRegistrationError(QStringLiteral("access denied"));
        }
        // Joins one write as "key|valueName|data". The key's unnamed default value has an empty
        // name, which leaves two bars side by side, as in "command||" below.
        written << key + u'|' + valueName + u'|' + data;
    }
};

TEST(WindowsUrlSchemeRegistrar, WritesTheProtocolKeyThenOneQuotedCommandForAPathWithSpaces) {
    RecordedRegistry registry;
    WindowsUrlSchemeRegistrar(registry).registerScheme(
        QStringLiteral(R"(C:\Program Files\Velkora Uygulama\velkora2.exe)"));
    // The whole list is compared, so a further write or another order fails too. Both the program
    // and %1 stand in quotes: without them the spaces in the path would split the command into
    // several arguments.
    EXPECT_EQ(
        registry.written,
        (QStringList{QStringLiteral(R"(Software\Classes\velkora|URL Protocol|velkora)"),
                     QStringLiteral(R"(Software\Classes\velkora\shell\open\command||)"
                                    R"("C:\Program Files\Velkora Uygulama\velkora2.exe" "%1")")}));
}

TEST(WindowsUrlSchemeRegistrar, AFailedWriteIsReported) {
    RecordedRegistry registry;
    registry.refuse = true;
    EXPECT_THROW(WindowsUrlSchemeRegistrar(registry).registerScheme(QStringLiteral("C:\\v.exe")),
                 UrlSchemeRegistrationError);
}

TEST(DesktopEntrySchemeRegistrar, WritesAnEntryWithOneQuotedProgramForAPathWithSpaces) {
    QTemporaryDir home;
    // Neither folder exists yet, so registering has to make them along with the two files.
    DesktopEntrySchemeRegistrar registrar(home.filePath(QStringLiteral("data")),
                                          home.filePath(QStringLiteral("config")));
    registrar.registerScheme(QStringLiteral("/opt/Velkora Uygulama/bin/velkora2"));
    EXPECT_EQ(registrar.desktopFilePath(),
              home.filePath(QStringLiteral("data/applications/velkora-url-handler.desktop")));
    EXPECT_EQ(schemeFileText(registrar.desktopFilePath()),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Velkora\n"
                             "Exec=\"/opt/Velkora Uygulama/bin/velkora2\" %u\n"
                             "Terminal=false\n"
                             "NoDisplay=true\n"
                             "MimeType=x-scheme-handler/velkora;\n"));
    EXPECT_EQ(schemeFileText(registrar.mimeAppsPath()),
              QStringLiteral("[Default Applications]\n"
                             "x-scheme-handler/velkora=velkora-url-handler.desktop\n"));
}

// The path is the plain one; the expected text includes the surrounding quotes that execProgram
// adds.
struct ExecCase {
    const char* name;
    const char* path;
    const char* exec;
};

class DesktopExecQuoting : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecQuoting, EscapesWhatTheFormatReserves) {
    EXPECT_EQ(DesktopEntrySchemeRegistrar::execProgram(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().exec));
}

// The expected texts are raw strings, so each backslash shown is really in the file. An Exec value
// is unescaped twice, first as a string and then as a quoted argument: "$" is written with two
// backslashes before it, the first pass leaves one, and the second leaves the bare "$". A single
// backslash therefore grows to four. A percent sign is doubled because a lone one starts a field
// code such as %u.
INSTANTIATE_TEST_SUITE_P(
    DesktopEntrySchemeRegistrar, DesktopExecQuoting,
    ::testing::Values(ExecCase{"Plain", "/usr/bin/velkora2", R"("/usr/bin/velkora2")"},
                      ExecCase{"Dollar", "/home/a$b/v", R"("/home/a\\$b/v")"},
                      ExecCase{"DoubleQuote", "/home/a\"b/v", R"("/home/a\\"b/v")"},
                      ExecCase{"Backquote", "/home/a`b/v", R"("/home/a\\`b/v")"},
                      ExecCase{"Backslash", "/home/a\\b/v", R"("/home/a\\\\b/v")"},
                      ExecCase{"PercentIsDoubled", "/home/100%/v", R"("/home/100%%/v")"},
                      ExecCase{"Turkish", "/home/ayşe/Uygulamalar/v",
                               R"("/home/ayşe/Uygulamalar/v")"}),
    [](const auto& row) { return std::string(row.param.name); });

// The entry is read line by line, so the text after the break would count as an Exec key of its
// own. No quoting helps against that, hence the refusal.
TEST(DesktopEntrySchemeRegistrar, RefusesAPathWithALineBreak) {
    EXPECT_THROW(DesktopEntrySchemeRegistrar::execProgram(QStringLiteral("/a\nExec=/evil")),
                 UrlSchemeRegistrationError);
}

// Both texts are the whole content of the file, so anything lost or moved outside the handler's
// line shows.
struct MimeAppsCase {
    const char* name;
    const char* before;
    const char* after;
};

class DesktopMimeApps : public ::testing::TestWithParam<MimeAppsCase> {};

TEST_P(DesktopMimeApps, MakeThisEntryTheDefaultAndKeepTheRest) {
    EXPECT_EQ(DesktopEntrySchemeRegistrar::withDefaultHandler(QString::fromUtf8(GetParam().before)),
              QString::fromUtf8(GetParam().after));
}

// Three ways to place the line: a missing section is appended after a blank line, an existing
// section gets the line directly below its header, and an existing line for the scheme is replaced
// where it stands. The last case needs the key compared up to its equals sign, since "velkora" is
// also the beginning of "velkora2".
INSTANTIATE_TEST_SUITE_P(
    DesktopEntrySchemeRegistrar, DesktopMimeApps,
    ::testing::Values(MimeAppsCase{"NoFile", "",
                                   "[Default Applications]\n"
                                   "x-scheme-handler/velkora=velkora-url-handler.desktop\n"},
                      MimeAppsCase{"OtherSectionsOnly",
                                   "[Added Associations]\ntext/plain=gedit.desktop;\n",
                                   "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                   "[Default Applications]\n"
                                   "x-scheme-handler/velkora=velkora-url-handler.desktop\n"},
                      MimeAppsCase{"SectionWithOtherDefaults",
                                   "[Default Applications]\ntext/html=firefox.desktop\n"
                                   "[Added Associations]\nimage/png=eog.desktop;\n",
                                   "[Default Applications]\n"
                                   "x-scheme-handler/velkora=velkora-url-handler.desktop\n"
                                   "text/html=firefox.desktop\n"
                                   "[Added Associations]\nimage/png=eog.desktop;\n"},
                      MimeAppsCase{"AnOlderHandlerIsReplacedInPlace",
                                   "[Default Applications]\ntext/html=firefox.desktop\n"
                                   "x-scheme-handler/velkora=old-velkora.desktop\n",
                                   "[Default Applications]\ntext/html=firefox.desktop\n"
                                   "x-scheme-handler/velkora=velkora-url-handler.desktop\n"},
                      MimeAppsCase{"ASimilarSchemeIsLeftAlone",
                                   "[Default Applications]\nx-scheme-handler/velkora2=x.desktop\n",
                                   "[Default Applications]\n"
                                   "x-scheme-handler/velkora=velkora-url-handler.desktop\n"
                                   "x-scheme-handler/velkora2=x.desktop\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DesktopEntrySchemeRegistrar, NewFilesAndFoldersAreTheUsersAloneAnExistingListKeepsItsMode) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    QFile shared(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.close();
    // The mode is set outright because that of a newly created file depends on the umask of
    // whoever runs the test.
    ASSERT_TRUE(shared.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther));
    DesktopEntrySchemeRegistrar registrar(home.filePath(QStringLiteral("data")), config);
    {
        // With a umask of 0 nothing is masked off, so the 0700 and 0600 expected below must come
        // from the registrar itself. A strict umask such as 077 could produce them by chance.
        const ScopedUmask open(0);
        registrar.registerScheme(QStringLiteral("/usr/bin/velkora2"));
    }
    EXPECT_EQ(fileModeOf(home.filePath(QStringLiteral("data"))), 0700u);
    EXPECT_EQ(fileModeOf(home.filePath(QStringLiteral("data/applications"))), 0700u);
    EXPECT_EQ(fileModeOf(registrar.desktopFilePath()), 0600u);
    EXPECT_EQ(fileModeOf(registrar.mimeAppsPath()), 0644u);
}

TEST(DesktopEntrySchemeRegistrar, AFolderThatCannotBeMadeIsReported) {
    QTemporaryDir home;
    // A plain file stands where a parent folder is needed, so "file/data" cannot be created.
    // Unlike a removed write permission, this also stops a test run as root.
    QFile blocker(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    DesktopEntrySchemeRegistrar registrar(home.filePath(QStringLiteral("file/data")),
                                          home.filePath(QStringLiteral("config")));
    EXPECT_THROW(registrar.registerScheme(QStringLiteral("/usr/bin/velkora2")),
                 UrlSchemeRegistrationError);
}

}  // namespace
