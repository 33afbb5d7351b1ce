/*
 * Makes this program the user's handler for its URL scheme on desktops that read desktop entries.
 * `registerScheme` writes two files: a desktop entry that tells how to launch the program, and the
 * user's `mimeapps.list`, in which that entry becomes the default for the scheme. The text of both
 * is built by functions that touch no files, while the read and write helpers turn file errors
 * into `UrlSchemeRegistrationError`.
 */
#include "app/desktop_entry_scheme_registrar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/private_files.h"

namespace {

constexpr const char* kDefaultApplications = "[Default Applications]";

void desktopEntryWrite(const QString& path, const QString& text) {
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath())) {
        throw UrlSchemeRegistrationError(QStringLiteral("cannot make the folder of ") + path);
    }
    // A new file is the user's alone; an existing one keeps its mode.
    const bool isNew = !QFileInfo::exists(path);
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit`, so a failed
    // write leaves the old content in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        (isNew && !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) ||
        file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw UrlSchemeRegistrationError(QStringLiteral("cannot write ") + path);
    }
}

// A missing file reads as empty text, but one that cannot be opened throws. Were that treated as
// empty too, the caller would overwrite the user's other associations with a list holding just
// this one.
QString desktopEntryRead(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw UrlSchemeRegistrationError(QStringLiteral("cannot read ") + path);
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

DesktopEntrySchemeRegistrar::DesktopEntrySchemeRegistrar(QString dataHome, QString configHome)
    : m_dataHome(dataHome.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                     : std::move(dataHome))
    , m_configHome(configHome.isEmpty()
                       ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       : std::move(configHome)) {}

QString DesktopEntrySchemeRegistrar::desktopFilePath() const {
    return m_dataHome + QStringLiteral("/applications/") + QLatin1String(kDesktopFileName);
}

QString DesktopEntrySchemeRegistrar::mimeAppsPath() const {
    return m_configHome + QStringLiteral("/mimeapps.list");
}

// The desktop entry is written first, so `mimeapps.list` does not name a file that is yet to be
// made. If the second step throws, the entry stays on disk.
void DesktopEntrySchemeRegistrar::registerScheme(const QString& programPath) {
    if (m_dataHome.isEmpty() || m_configHome.isEmpty()) {
        throw UrlSchemeRegistrationError(QStringLiteral("no user data or configuration folder"));
    }
    desktopEntryWrite(desktopFilePath(), desktopEntry(programPath));
    desktopEntryWrite(mimeAppsPath(), withDefaultHandler(desktopEntryRead(mimeAppsPath())));
}

QString DesktopEntrySchemeRegistrar::execProgram(const QString& programPath) {
    for (const QChar c : programPath) {
        // A line break in the path would end the Exec line and start another key, so such paths
        // are refused before any quoting.
        if (c.category() == QChar::Other_Control) {
            throw UrlSchemeRegistrationError(
                QStringLiteral("a program path with control "
                               "characters cannot be an Exec line"));
        }
    }
    // Inside double quotes these four are escaped with a backslash; a literal
    // percent sign is doubled; then the whole value has its backslashes
    // doubled, as every text value of the format does.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    // The order matters: doubling the backslashes last also doubles those added as escapes.
    // `/opt/a$b%` becomes `/opt/a\$b%%`, then `/opt/a\\$b%%`; a single backslash in the path ends
    // up as four.
    quoted.replace(u'%', QStringLiteral("%%"));
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

// The `%u` after the program is the field code for the link. It stands outside the quoted path and
// is not passed through `execProgram`, which would double its percent sign.
QString DesktopEntrySchemeRegistrar::desktopEntry(const QString& programPath) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Velkora\n"
               "Exec=") +
           execProgram(programPath) +
           QStringLiteral(
               " %u\n"
               "Terminal=false\n"
               "NoDisplay=true\n"
               "MimeType=") +
           QLatin1String(kMimeType) + QStringLiteral(";\n");
}

// Returns the list with this program as the scheme's default and the other lines unchanged.
// Applying it to its own result changes nothing, so registering at every start is harmless.
QString DesktopEntrySchemeRegistrar::withDefaultHandler(const QString& mimeApps) {
    const QString entry = QLatin1String(kMimeType) + u'=' + QLatin1String(kDesktopFileName);
    const QString keyPrefix = QLatin1String(kMimeType) + u'=';
    QStringList lines = mimeApps.split(u'\n');
    // Text ending in a line break splits into a last empty piece; dropping it keeps the file from
    // growing by a blank line on each rewrite. Empty input leaves no lines at all, and the result
    // is then just the header and the entry.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == QLatin1String(kDefaultApplications)) {
            section = i;
            break;
        }
    }
    if (section < 0) {
        // Sets the new section off with a blank line unless the text is empty or already ends in
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) {
            lines.append(QString());
        }
        lines.append(QLatin1String(kDefaultApplications));
        lines.append(entry);
        return lines.join(u'\n') + u'\n';
    }
    qsizetype end = section + 1;
    // The section runs to the next line that opens with a bracket, or to the end; the same key in
    // another section must not be touched.
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'[')) {
        ++end;
    }
    for (qsizetype i = section + 1; i < end; ++i) {
        if (lines[i].trimmed().startsWith(keyPrefix)) {
            lines[i] = entry;
            return lines.join(u'\n') + u'\n';
        }
    }
    // Directly below the header, so the entry belongs to this section whatever follows.
    lines.insert(section + 1, entry);
    return lines.join(u'\n') + u'\n';
}
