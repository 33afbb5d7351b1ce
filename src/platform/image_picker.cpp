/*
 * Chooses where a photograph comes from and reads picture files. A registered picker wins;
 * otherwise the device's picker uses the camera dialog or, without a camera, pickImageFile.
 */
#include "platform/image_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QCameraDevice>
#include <QMediaDevices>

#include "platform/camera_image_picker.h"
#include "platform/file_dialogs.h"
#include "util/registry.h"

namespace {

class DeviceImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<PickedImage>> pickImage(QWidget* parent) override {
        // Checked at every pick, so a camera plugged in later is used from the next pick on.
        if (QMediaDevices::videoInputs().isEmpty()) {
            co_return co_await pickImageFile();
        }
        co_return co_await takeCameraPicture(parent);
    }
};

}  // namespace

ImagePicker& ImagePicker::current() {
    if (auto* registered = Registry::global().tryFind<ImagePicker>()) {
        return *registered;
    }
    // Made on first need and kept until the program ends; a picker registered later still takes
    // precedence.
    static DeviceImagePicker device;
    return device;
}

QCoro::Task<std::optional<PickedImage>> pickImageFile() {
    FileDialogOptions options;
    options.title = QStringLiteral("Fotoğraf Seç");
    options.nameFilters = {QStringLiteral("Resimler (*.jpg *.jpeg *.png *.webp *.bmp *.tif *.tiff)")};
    const QStringList chosen = co_await FileDialogs::current().openFiles(options);
    if (chosen.isEmpty()) {
        co_return std::nullopt;
    }
    // The options leave multiple false, so one file is expected and the first is taken.
    QFile file(chosen.first());
    if (!file.open(QIODevice::ReadOnly)) {
        throw ImagePickError("the picture cannot be read: " + file.errorString().toStdString());
    }
    // The bytes are not decoded, so content that is no picture passes through unnoticed.
    co_return PickedImage{QFileInfo(chosen.first()).fileName(), file.readAll()};
}
