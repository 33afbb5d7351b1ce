// Where a page gets a photograph from (a receipt, an asset, a stock item): the
// camera when the machine has one, else a picture file the user chooses.
//
// Use:
//     std::optional<PickedImage> picked = co_await ImagePicker::current().pickImage(this);
//     if (!picked) { ... the user cancelled ... }
//
// Tests and the gallery register their own ImagePicker in the Registry
// (tests/support/fake_image_picker.h).
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class QWidget;

struct PickedImage {
    // The picture's file name without a folder, e.g. "IMG_0012.png"; a camera
    // shot gets a made-up ".jpg" name.
    QString fileName;
    // The encoded picture, unchanged from the file or the camera's JPEG.
    QByteArray bytes;
};

// A chosen picture that could not be read.
class ImagePickError : public std::runtime_error {
public:
    explicit ImagePickError(const std::string& what) : std::runtime_error(what) {}
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // The registered picker, else the device's (camera or file dialog).
    static ImagePicker& current();

    // The picture the user took or chose; nothing when they cancelled.
    // `parent` is the window the camera dialog stands over (may be null).
    // Throws ImagePickError when the chosen file cannot be read.
    virtual QCoro::Task<std::optional<PickedImage>> pickImage(QWidget* parent) = 0;
};

// The file-dialog half of the device's picker, for callers that want a file
// even where a camera exists. Reads the chosen file through FileDialogs::current().
QCoro::Task<std::optional<PickedImage>> pickImageFile();
