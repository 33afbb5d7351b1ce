// Without a camera the picker reads the picture file the user chooses.

#include "platform/image_picker.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/fake_image_picker.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/run_coroutine.h"
#include "util/registry.h"

namespace {

class ImagePickerFile : public ::testing::Test {
protected:
    RecordingFileDialogs dialogs;
    // Declared after the dialogs it refers to, so the override ends before they are destroyed.
    Registry::ScopedOverride<FileDialogs> scoped{dialogs};
    QTemporaryDir folder;
};

TEST_F(ImagePickerFile, GivesTheChosenFilesNameAndBytesAndOffersPicturesOnly) {
    // The space and the Turkish letter check that the name comes through unchanged.
    const QString path = folder.filePath(QStringLiteral("fiş 12.png"));
    const QByteArray bytes = FakeImagePicker::picture(QStringLiteral("x.png")).bytes;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    dialogs.openChoices = {{path}};

    const std::optional<PickedImage> picked = runCoroutine(pickImageFile());

    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, QStringLiteral("fiş 12.png"));
    EXPECT_EQ(picked->bytes, bytes);
    // Must hold before first() is called, which needs a list that is not empty.
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_FALSE(dialogs.opened.first().multiple);
    EXPECT_TRUE(dialogs.opened.first().nameFilters.join(u' ').contains(u"*.jpg"));
}

TEST_F(ImagePickerFile, ACancelledDialogGivesNothing) {
    // No choice was set, and the recording dialogs answer that as a cancel: an empty result, not
    // an error.
    EXPECT_FALSE(runCoroutine(pickImageFile()).has_value());
}

TEST_F(ImagePickerFile, AFileThatCannotBeReadFails) {
    // The file is never created, so the choice succeeds and the reading fails, which must throw
    // and not look like a cancel.
    dialogs.openChoices = {{folder.filePath(QStringLiteral("gone.jpg"))}};
    EXPECT_THROW(runCoroutine(pickImageFile()), ImagePickError);
}

TEST(ImagePickerCurrent, IsTheRegisteredOneWhenATestRegisteredOne) {
    FakeImagePicker fake;
    // One picture is queued: the first pick takes it, and the second finds none left and gives
    // nothing.
    fake.next = {FakeImagePicker::picture(QStringLiteral("a.png"))};
    const Registry::ScopedOverride<ImagePicker> scoped(fake);
    const std::optional<PickedImage> picked =
        runCoroutine(ImagePicker::current().pickImage(nullptr));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, QStringLiteral("a.png"));
    EXPECT_FALSE(runCoroutine(ImagePicker::current().pickImage(nullptr)).has_value());
}

}  // namespace
