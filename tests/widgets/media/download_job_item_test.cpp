// The download job row: status texts, bar, offered actions, parts, icons,
// colours, the menu and its address copy, and updates in place.

#include "widgets/media/download_job_item.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "../component_test_fixture.h"
#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "support/gtest_printers.h"
#include "support/snack_bar_recorder.h"
#include "util/clock.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_tag_badge.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/media/download_file_icon.h"
#include "widgets/media/download_segment_list.h"
#include "widgets/media/download_segment_row.h"
#include "widgets/menu_entry.h"

namespace {

using S = DownloadJobStatus;

// The fixed moment from which the tests count. The manual clock starts here too, so elapsed times
// come out exact.
const DateTime kNow = DateTime::utc(2024, 3, 15, 12);

// Builds a job with a fixed id, address and name. A total of 0 stands for an unknown size; speed,
// times and parts keep their defaults until a test sets them.
DownloadJob job(S status, int64_t total = 0, int64_t downloaded = 0) {
    DownloadJob j;
    j.id = u"j1"_qs;
    j.url = u"https://cdn.example.com/video.mp4"_qs;
    j.fileName = u"video.mp4"_qs;
    j.status = status;
    j.totalBytes = total;
    j.downloadedBytes = downloaded;
    return j;
}

// Makes parts of 100 bytes with 50 of them done. Both ends of a range are inclusive: part 1 covers
// 100 to 199. Three parts thus add up to 300 bytes with 150 done, the figures the cancelled case
// gives its job.
std::vector<DownloadSegment> segments(int count) {
    std::vector<DownloadSegment> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({i, i * 100, i * 100 + 99, 50});
    }
    return list;
}

// What the user sees of the bar: none, one that runs without a known share, or one filled to a
// value.
enum class Bar { Hidden, Running, Measured };

// One row of the status table. The job comes from a function, so it is built inside the test that
// uses it, and the button and menu lists are compared in order.
struct RowCase {
    std::string name;
    std::function<DownloadJob()> make;
    QString subtitle;
    Bar bar;
    QStringList buttons;  // quick buttons shown, by object name
    QStringList menu;
};

// Puts a hand-driven clock behind the elapsed times. The clock is declared before the scope that
// installs it, so it is still alive when that scope ends.
class DownloadJobItemTest : public ComponentTest {
protected:
    ManualClock manual{kNow.microsecondsSinceEpoch()};
    ScopedClock scopedClock{manual};
};

class DownloadJobRow : public DownloadJobItemTest, public ::testing::WithParamInterface<RowCase> {};

// Collects the object names of the offered buttons in a fixed order: retry, download again, parts
// toggle, menu. The expected lists in the table must follow the same order.
QStringList shownButtons(const DownloadJobItem& item) {
    QStringList names;
    for (AppIconAction* button : {item.retryButton(), item.redownloadButton(), item.partsToggle(),
                                  item.menuButton()}) {
        // The row cases do not show the item, so isVisible() would be false throughout.
        // isVisibleTo() tells whether the button would appear once the item is shown.
        if (button->isVisibleTo(&item)) {
            names.append(button->objectName());
        }
    }
    return names;
}

TEST_P(DownloadJobRow, ShowsItsStatusBarAndActions) {
    const RowCase& row = GetParam();
    DownloadJobItem item(row.make(), {});
    EXPECT_EQ(item.subtitleLabel()->text(), row.subtitle);
    const LinearProgressBar* bar = item.progressBar();
    // Hidden is tested first, because a bar that is not displayed may still report that it is
    // running.
    const Bar shown = !bar->isVisibleTo(&item) ? Bar::Hidden
                      : bar->isRunning()        ? Bar::Running
                                                : Bar::Measured;
    EXPECT_EQ(shown, row.bar);
    EXPECT_EQ(shownButtons(item), row.buttons);
    EXPECT_EQ(item.menuEntries(), row.menu);
}

// Object names as shownButtons() returns them; they have to match the names the item gives its
// buttons.
const QString kMenu = u"jobMenu"_qs;
const QString kRetry = u"jobRetry"_qs;
const QString kToggle = u"jobPartsToggle"_qs;

// The rows cover the statuses and the edges between them. An unknown total makes the bar run even
// for a completed or failed job, while connecting and uploading run it in spite of a known size.
INSTANTIATE_TEST_SUITE_P(
    Jobs, DownloadJobRow,
    ::testing::Values(
        RowCase{"queuedOfUnknownSize", [] { return job(S::Queued); }, u"Kuyrukta • 0 B"_qs,
                Bar::Running, {kMenu}, {u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"connectingRunsEvenWithASize", [] { return job(S::Connecting, 5000); },
                u"Bağlanıyor…"_qs, Bar::Running, {kMenu},
                {u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"downloadingWithoutSpeed",
                [] {
                    DownloadJob j = job(S::Downloading, 2048, 1024);
                    // 187 seconds before now, printed as 3 minutes 7 seconds. With no speed known
                    // the row shows elapsed time instead of time left.
                    j.startedAt = kNow.addMicroseconds(-187'000'000);
                    return j;
                },
                u"1,0 KB / 2,0 KB • Geçen süre 3dk 7sn"_qs, Bar::Measured, {kMenu},
                {u"pause"_qs, u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"downloadingTenMegabytesToGo",
                [] {
                    DownloadJob j = job(S::Downloading, 20 * 1048576, 10 * 1048576);
                    // 10 MB are left at 1 MB per second, hence 10 seconds to go. Once there is a
                    // speed, the time left takes the place of the elapsed time.
                    j.speedBytesPerSec = 1048576;
                    return j;
                },
                u"10,0 MB / 20,0 MB • 1,0 MB/sn • Kalan süre 10sn"_qs, Bar::Measured, {kMenu},
                {u"pause"_qs, u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"pausedWithAStart",
                [] {
                    DownloadJob j = job(S::Paused, 4096, 1024);
                    // A leftover speed on a paused job: the expected text has neither a rate nor a
                    // time left, just the 45 seconds elapsed.
                    j.speedBytesPerSec = 500;
                    j.startedAt = kNow.addMicroseconds(-45'000'000);
                    return j;
                },
                u"Duraklatıldı • 1,0 KB / 4,0 KB • Geçen süre 45sn"_qs, Bar::Measured, {kMenu},
                {u"resume"_qs, u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"uploadingOffersNeitherRemoveNorCancel",
                [] { return job(S::Uploading, 1048576, 1048576); },
                u"Kütüphaneye yükleniyor • 1,0 MB"_qs, Bar::Running, {kMenu}, {u"copy_url"_qs}},
        RowCase{"completedWithItsDuration",
                [] {
                    DownloadJob j = job(S::Completed, 1048576, 1048576);
                    // The 75 seconds between start and completion give "1dk 15sn"; the next case
                    // leaves out the start and loses the duration from its text.
                    j.startedAt = kNow.addMicroseconds(-75'000'000);
                    j.completedAt = kNow;
                    return j;
                },
                u"1dk 15sn içinde tamamlandı • 1,0 MB"_qs, Bar::Measured,
                {u"jobRedownload"_qs, kMenu},
                {u"library"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"completedWithoutAStart",
                [] {
                    DownloadJob j = job(S::Completed, 1048576, 1048576);
                    j.completedAt = kNow;
                    return j;
                },
                u"Tamamlandı • 1,0 MB"_qs, Bar::Measured, {u"jobRedownload"_qs, kMenu},
                {u"library"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"completedOfUnknownSizeKeepsARunningBar", [] { return job(S::Completed); },
                u"Tamamlandı • 0 B"_qs, Bar::Running, {u"jobRedownload"_qs, kMenu},
                {u"library"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"errorWithoutAMessage", [] { return job(S::Error, 1000, 400); }, u"Hata"_qs,
                Bar::Measured, {kRetry, kMenu}, {u"copy_url"_qs, u"remove"_qs}},
        RowCase{"errorWithTheServersReason",
                [] {
                    DownloadJob j = job(S::Error);
                    // The server's reason replaces the general "Hata". This job has no total, so
                    // its bar runs, unlike the failed job above with 400 of 1000 bytes.
                    j.errorMessage = u"404 Not Found"_qs;
                    return j;
                },
                u"404 Not Found"_qs, Bar::Running, {kRetry, kMenu},
                {u"copy_url"_qs, u"remove"_qs}},
        RowCase{"cancelledShowsNoBarNorPartsEvenWithSeveral",
                [] {
                    DownloadJob j = job(S::Canceled, 300, 150);
                    // Three parts would bring up the toggle on a running download, so its absence
                    // here comes from the cancelled status.
                    j.segments = segments(3);
                    return j;
                },
                u"İptal edildi"_qs, Bar::Hidden, {kRetry, kMenu},
                {u"copy_url"_qs, u"remove"_qs}},
        RowCase{"oneSegmentHasNoToggle",
                [] {
                    DownloadJob j = job(S::Downloading, 100, 50);
                    // One part would only repeat the main bar, so no toggle is expected; the next
                    // case has two parts and gets it.
                    j.segments = segments(1);
                    return j;
                },
                u"50 B / 100 B"_qs, Bar::Measured, {kMenu},
                {u"pause"_qs, u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}},
        RowCase{"twoSegmentsHaveTheToggle",
                [] {
                    DownloadJob j = job(S::Downloading, 200, 100);
                    j.segments = segments(2);
                    return j;
                },
                u"100 B / 200 B"_qs, Bar::Measured, {kToggle, kMenu},
                {u"pause"_qs, u"cancel"_qs, u"copy_url"_qs, u"remove"_qs}}),
    RowName{});

TEST_F(DownloadJobItemTest, AFailedJobShowsItsPartialProgressAndItsTextInRed) {
    DownloadJobItem item(job(S::Error, 1000, 400), {});
    // 400 of 1000 bytes. The failure keeps the progress reached instead of emptying or filling the
    // bar.
    EXPECT_DOUBLE_EQ(*item.progressBar()->value(), 0.4);
    // The bar takes the plain status red, while the text below goes through readable(), so the two
    // may differ in a light theme.
    EXPECT_EQ(item.progressBar()->color(), QColor::fromRgba(0xFFFF5370));
    // The text takes the readable tone of the red (the red itself in the dark theme).
    EXPECT_EQ(item.subtitleLabel()->textStyle().currentColor(),
              AppTokens::readable(QColor::fromRgba(0xFFFF5370)));

    // Retried, the text is muted again.
    item.setJob(job(S::Queued, 1000));
    EXPECT_EQ(item.subtitleLabel()->textStyle().currentColor(), AppTokens::textSecondary());
}

TEST_F(DownloadJobItemTest, StatusColoursFollowTheTheme) {
    struct Expect {
        S status;
        QRgb dark;
        QRgb light;
    };
    // Completed, failed and paused keep one colour in both themes. Cancelled, queued and uploading
    // have a second, darker or greyer value for the light one.
    const std::vector<Expect> table{
        {S::Completed, 0xFF69FF47, 0xFF69FF47}, {S::Error, 0xFFFF5370, 0xFFFF5370},
        {S::Paused, 0xFFFFCB6B, 0xFFFFCB6B},    {S::Canceled, 0xFF3D4A62, 0xFFA0AEC0},
        {S::Queued, 0xFF00E5FF, 0xFF006B7A},    {S::Uploading, 0xFF00E5FF, 0xFF006B7A}};
    for (const bool dark : {true, false}) {
        // The resolver copies the flag, so it does not refer to a loop variable that is gone after
        // the pass.
        setThemeResolver([dark] { return dark; });
        for (const Expect& e : table) {
            EXPECT_EQ(DownloadJobItem::statusColor(e.status),
                      QColor::fromRgba(dark ? e.dark : e.light))
                << DownloadJobStatuses::name(e.status).toStdString() << (dark ? " dark" : " light");
        }
    }
}

// A file name with the extension and the icon colour expected from it.
struct IconCase {
    std::string name;
    QString fileName;
    QString extension;
    std::optional<QRgb> color;  // none: the status colour
};

// Needs no component fixture, as the functions under test are static and work on the name alone.
class DownloadFileIconKinds : public ::testing::TestWithParam<IconCase> {};

TEST_P(DownloadFileIconKinds, ComeFromTheLastExtension) {
    const IconCase& row = GetParam();
    EXPECT_EQ(DownloadFileIcon::extension(row.fileName), row.extension);
    EXPECT_EQ(DownloadFileIcon::kindOf(row.fileName).color, row.color);
}

// The extension keeps its case, yet ".MP4" gets the same colour as ".mkv". A leading dot starts no
// extension, and dots before the last slash or backslash are ignored, so "v1.2/dosya" has none. An
// unknown extension is still returned, but brings no colour of its own.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadFileIconKinds,
    ::testing::Values(IconCase{"upperCaseVideo", u"KLIP.MP4"_qs, u".MP4"_qs, 0xFF3B82F6},
                      IconCase{"audio", u"ses.opus"_qs, u".opus"_qs, 0xFF8B5CF6},
                      IconCase{"image", u"a.b.svg"_qs, u".svg"_qs, 0xFF10B981},
                      IconCase{"pdf", u"rapor.pdf"_qs, u".pdf"_qs, 0xFFEF4444},
                      IconCase{"text", u"not.rtf"_qs, u".rtf"_qs, 0xFF2563EB},
                      IconCase{"tarball", u"yedek.tar.gz"_qs, u".gz"_qs, 0xFFEA580C},
                      IconCase{"noDot", u"README"_qs, QString(), std::nullopt},
                      IconCase{"onlyALeadingDot", u".bashrc"_qs, QString(), std::nullopt},
                      IconCase{"dotInAFolderOnly", u"v1.2/dosya"_qs, QString(), std::nullopt},
                      IconCase{"windowsFolder", u"v1.2\\klip.mkv"_qs, u".mkv"_qs, 0xFF3B82F6},
                      IconCase{"unknownExtension", u"veri.bin"_qs, u".bin"_qs, std::nullopt}),
    RowName{});

TEST_F(DownloadJobItemTest, AnUnknownFileTakesTheStatusColourAndAYtdlpJobItsBadge) {
    DownloadJob paused = job(S::Paused);
    // Without an extension there is no file colour, so the icon falls back to the colour of the
    // paused status.
    paused.fileName = u"veri"_qs;
    DownloadJobItem item(paused, {});
    EXPECT_EQ(item.fileIcon()->color(), QColor::fromRgba(0xFFFFCB6B));
    EXPECT_EQ(item.ytdlpBadge(), nullptr);

    // This job keeps the default name "video.mp4", so after setJob() the same icon turns to the
    // video colour whatever the status.
    DownloadJob video = job(S::Queued);
    video.kind = u"YTDLP"_qs;
    item.setJob(video);
    EXPECT_EQ(item.fileIcon()->color(), QColor::fromRgba(0xFF3B82F6));
    ASSERT_NE(item.ytdlpBadge(), nullptr);
    EXPECT_EQ(item.ytdlpBadge()->text(), u"yt-dlp"_qs);
}

TEST_F(DownloadJobItemTest, ThePartsToggleShowsThePartsByIndexAndStaysOpenAcrossPolls) {
    DownloadJob j = job(S::Downloading, 1000, 500);
    // Out of order on purpose. The ranges hold 400, 300 and 300 bytes, 1000 in total, with 100 +
    // 300 + 100 = 500 done, which agrees with the job's own figures.
    j.segments = {{2, 600, 999, 100}, {0, 0, 299, 300}, {1, 300, 599, 100}};
    DownloadJobItem item(j, {});
    // The checks below use isVisible(), which is true only when the parents are on screen as well.
    item.show();
    EXPECT_EQ(item.partsToggle()->toolTip(), u"Parça ilerlemesini göster (3 bağlantı)"_qs);
    EXPECT_FALSE(item.partsList()->isVisible());

    item.partsToggle()->click();
    EXPECT_TRUE(item.isExpanded());
    EXPECT_TRUE(item.partsList()->isVisible());
    EXPECT_EQ(item.partsToggle()->toolTip(), u"Parça ilerlemesini gizle"_qs);
    const auto rows = item.partsList()->rows();
    // Stops the test here if a row is missing, before the indexing below reads past the end.
    ASSERT_EQ(rows.size(), 3);
    QStringList labels;
    for (DownloadSegmentRow* row : rows) {
        labels.append(row->label()->text());
    }
    // Labels count from one while the part index counts from zero, so index 0 reads "#1".
    EXPECT_EQ(labels, (QStringList{u"#1"_qs, u"#2"_qs, u"#3"_qs}));
    EXPECT_EQ(rows[0]->bytes()->text(), u"300 B / 300 B"_qs);
    // The first part has its 300 of 300 bytes and takes the success colour; the second, at 100 of
    // 300, keeps the accent.
    EXPECT_EQ(rows[0]->bar()->color(), QColor::fromRgba(AppColors::kSuccess));
    EXPECT_DOUBLE_EQ(*rows[1]->bar()->value(), 1.0 / 3);
    EXPECT_EQ(rows[1]->bar()->color(), AppTokens::accentReadable());
    // The job's own list keeps the server's order.
    EXPECT_EQ(item.job().segments[0].index, 2);

    // The next poll brings more bytes to the same row, still open.
    j.segments[2].downloaded = 300;
    item.setJob(j);
    EXPECT_TRUE(item.partsList()->isVisible());
    EXPECT_EQ(item.partsList()->rows()[1]->bytes()->text(), u"300 B / 300 B"_qs);

    // Cancelled, the parts go even while the row is open.
    j.status = S::Canceled;
    item.setJob(j);
    EXPECT_FALSE(item.partsList()->isVisible());
    EXPECT_FALSE(item.partsToggle()->isVisible());
}

TEST_F(DownloadJobItemTest, APartEndingBeforeItsStartShowsAnEmptyBarOfNoBytes) {
    DownloadSegmentRow row;
    // From 500 to 100 the inclusive length would be -399. It counts as 0, which keeps the bar at
    // zero and the size at "0 B", while the 20 downloaded bytes are still printed.
    row.setSegment({0, 500, 100, 20}, AppTokens::accentReadable());
    EXPECT_DOUBLE_EQ(*row.bar()->value(), 0.0);
    EXPECT_EQ(row.bytes()->text(), u"20 B / 0 B"_qs);
}

// Records by name which callbacks the item runs, in order. The callbacks hold a pointer to this
// object, so it must be declared before the item and stay where it is.
struct Calls {
    QStringList made;
    DownloadJobItemActions actions() {
        auto record = [this](const char* name) {
            return [this, name] { made.append(QString::fromLatin1(name)); };
        };
        // The callbacks are filled in by position. If the members of DownloadJobItemActions change
        // their order, this list has to change with them, or the recorded names no longer match.
        return {record("pause"),  record("resume"), record("retry"), record("redownload"),
                record("cancel"), record("remove"), record("open")};
    }
};

TEST_F(DownloadJobItemTest, MenuEntriesAndQuickButtonsCallTheScreen) {
    Calls calls;
    DownloadJobItem item(job(S::Downloading, 10, 5), calls.actions());
    // choose() takes the entry's key, the same one menuEntries() lists, so no menu has to be
    // opened.
    for (const QString& entry : {u"pause"_qs, u"cancel"_qs, u"remove"_qs}) {
        item.choose(entry);
    }
    // The job changes between steps so that the entry or button used next belongs to the current
    // status.
    item.setJob(job(S::Paused, 10, 5));
    item.choose(u"resume"_qs);
    item.setJob(job(S::Error));
    item.retryButton()->click();
    item.setJob(job(S::Completed, 10, 10));
    item.redownloadButton()->click();
    // The "library" entry runs the "open" callback; here key and callback have different names.
    item.choose(u"library"_qs);
    EXPECT_EQ(calls.made, (QStringList{u"pause"_qs, u"cancel"_qs, u"remove"_qs, u"resume"_qs,
                                       u"retry"_qs, u"redownload"_qs, u"open"_qs}));
}

TEST_F(DownloadJobItemTest, TheMenuLabelsItsEntriesAndSetsRemoveApartInRed) {
    window.setLayout(new QVBoxLayout);
    auto* item = new DownloadJobItem(job(S::Paused, 10, 5), {});
    // Adding the item to the layout makes it a child of the window, which then deletes it.
    window.layout()->addWidget(item);
    window.show();
    QMenu* menu = item->openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (QAction* action : menu->actions()) {
        // A divider is noted as a dash and skipped, because the checks after it require a
        // MenuEntry.
        if (action->isSeparator()) {
            shown.append(u"—"_qs);
            continue;
        }
        shown.append(action->text());
        const auto* entry = qobject_cast<MenuEntry*>(action);
        ASSERT_NE(entry, nullptr);
        // Entries are recognised by the key in their data, so the colour checks do not depend on
        // the translated labels. Entries other than these two carry no colour of their own.
        if (action->data() == u"cancel"_qs) {
            EXPECT_EQ(entry->color(), QColor::fromRgba(0xFFFFCB6B));
        } else if (action->data() == u"remove"_qs) {
            EXPECT_EQ(entry->color(), QColor::fromRgba(0xFFFF5370));
        } else {
            EXPECT_EQ(entry->color(), std::nullopt);
        }
    }
    EXPECT_EQ(shown, (QStringList{u"Devam ettir"_qs, u"İptal et"_qs, u"URL'yi kopyala"_qs,
                                  u"—"_qs, u"Kaldır"_qs}));
    // The first menu is closed and its events are handled before the job changes and the next menu
    // is opened.
    menu->close();
    settle();

    // Without "Kaldır" there is no divider either.
    item->setJob(job(S::Uploading));
    menu = item->openMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), u"URL'yi kopyala"_qs);
    menu->close();
}

TEST_F(DownloadJobItemTest, CopyingTheAddressPutsItOnTheClipboardAndSaysSo) {
    SnackBarRecorder bars{&window};
    window.setLayout(new QVBoxLayout);
    auto* item = new DownloadJobItem(job(S::Completed, 10, 10), {});
    window.layout()->addWidget(item);
    window.show();
    // Emptied first, so that an address left by earlier work cannot make the check below pass.
    QGuiApplication::clipboard()->clear();
    QMenu* menu = item->openMenu();
    QAction* copy = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->data() == u"copy_url"_qs) {
            copy = action;
        }
    }
    ASSERT_NE(copy, nullptr);
    // The entry is a widget action, so the key goes to the widget that draws it. This takes the
    // path of keyboard use instead of triggering the action directly.
    QTest::keyClick(qobject_cast<QWidgetAction*>(copy)->defaultWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://cdn.example.com/video.mp4"_qs);
    EXPECT_EQ(bars.messages(), QStringList{u"URL kopyalandı"_qs});
    EXPECT_FALSE(bars.find(u"URL kopyalandı"_qs)->isError);
    EXPECT_EQ(item->shownMenu(), nullptr) << "the menu closes when an entry is chosen";
}

TEST_F(DownloadJobItemTest, OnlyACompletedRowOpensTheLibraryWhenTapped) {
    Calls calls;
    window.setLayout(new QVBoxLayout);
    auto* item = new DownloadJobItem(job(S::Downloading, 10, 5), calls.actions());
    window.layout()->addWidget(item);
    window.show();
    // The click lands on the name, a child of the row, and so shows that the tap also works there
    // and not just on bare background.
    QTest::mouseClick(item->nameLabel(), Qt::LeftButton);
    EXPECT_TRUE(calls.made.isEmpty());
    // The same row reacts after the update, so the tap follows the current job and not the one it
    // was built with.
    item->setJob(job(S::Completed, 10, 10));
    QTest::mouseClick(item->nameLabel(), Qt::LeftButton);
    EXPECT_EQ(calls.made, QStringList{u"open"_qs});
}

TEST_F(DownloadJobItemTest, APollUpdatesTheSameRowAndItsElapsedTime) {
    DownloadJob j = job(S::Downloading, 2048, 0);
    j.startedAt = kNow;
    DownloadJobItem item(j, {});
    // Kept to compare with the label after the update: the text must change in the same widget,
    // not in a newly built one.
    ElidedLabel* subtitle = item.subtitleLabel();
    EXPECT_EQ(subtitle->text(), u"0 B / 2,0 KB • Geçen süre 0sn"_qs);

    // 62 seconds later the start is unchanged, so "1dk 2sn" can come only from reading the clock
    // again during the update.
    manual.advance(62'000'000);
    j.downloadedBytes = 1024;
    item.setJob(j);
    EXPECT_EQ(item.subtitleLabel(), subtitle);
    EXPECT_EQ(subtitle->text(), u"1,0 KB / 2,0 KB • Geçen süre 1dk 2sn"_qs);
    EXPECT_DOUBLE_EQ(*item.progressBar()->value(), 0.5);

    // The job still says 1024 bytes downloaded; the 2,0 KB in the uploading text is therefore the
    // total size.
    j.status = S::Uploading;
    item.setJob(j);
    EXPECT_TRUE(item.progressBar()->isRunning());
    EXPECT_EQ(subtitle->text(), u"Kütüphaneye yükleniyor • 2,0 KB"_qs);
}

TEST_F(DownloadJobItemTest, AStartAheadOfTheClockPrintsNoNegativeSeconds) {
    DownloadJob j = job(S::Paused, 100, 10);
    // A start 5 seconds in the future, as when server and local clocks differ, would give -5; the
    // text stops at 0.
    j.startedAt = kNow.addMicroseconds(5'000'000);
    EXPECT_EQ(DownloadJobItem::subtitle(j), u"Duraklatıldı • 10 B / 100 B • Geçen süre 0sn"_qs);
}

TEST_F(DownloadJobItemTest, ARunningBarHeldStillStillShowsItsSegment) {
    // With animations held, the bar must still draw its moving segment somewhere visible.
    // Otherwise it would look empty to anyone who has motion turned off.
    AnimationTimeScale::set(0);
    LinearProgressBar bar(6);
    bar.resize(200, 6);
    bar.setColor(Qt::red);
    bar.show();
    settle();
    const QImage picture = bar.grab().toImage();
    // The middle of a bar 200 wide and 6 high lies in the segment, while x = 5 near the left edge
    // does not. The coordinates assume a device pixel ratio of 1.
    EXPECT_EQ(picture.pixelColor(100, 3), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(5, 3), QColor(Qt::red));

    // A quarter of 200 is 50 pixels, so x = 25 is filled and x = 100 is not.
    bar.setValue(0.25);
    const QImage measured = bar.grab().toImage();
    EXPECT_EQ(measured.pixelColor(25, 3), QColor(Qt::red));
    EXPECT_NE(measured.pixelColor(100, 3), QColor(Qt::red));
}

TEST_F(DownloadJobItemTest, ARowFollowsAThemeSwitchInItsStatusColoursAndBadge) {
    DownloadJob video = job(S::Downloading, 100, 50);
    video.kind = u"YTDLP"_qs;
    window.setLayout(new QVBoxLayout);
    auto* item = new DownloadJobItem(video, {});
    window.layout()->addWidget(item);
    window.show();
    EXPECT_EQ(item->progressBar()->color(), QColor::fromRgba(0xFF00E5FF));

    // The resolver changes what the code takes as the current theme; installing the light theme
    // then lets the existing widgets follow. No setJob() call is involved.
    setThemeResolver([] { return false; });
    installAppTheme(getAppLightTheme());
    settle();
    EXPECT_EQ(item->progressBar()->color(), AppTokens::accentReadable(false));
    ASSERT_NE(item->ytdlpBadge(), nullptr);
    EXPECT_EQ(item->ytdlpBadge()->color(), AppTokens::accentReadable(false));
    // However the badge takes its new colour, the row must not end up with a second one beside it.
    EXPECT_EQ(item->findChildren<AppTagBadge*>().size(), 1);
}

}  // namespace

