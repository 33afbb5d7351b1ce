// An image picker that hands out the pictures the test scripted instead of
// opening the camera: each call takes the next one (a cancel when none is
// left). Register it with Registry::ScopedOverride<ImagePicker>.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>

#include <optional>

#include "platform/image_picker.h"

class FakeImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<PickedImage>> pickImage(QWidget* parent) override {
        parents.append(parent);
        co_return next.isEmpty() ? std::nullopt : next.takeFirst();
    }

    // A small PNG picture of one colour under `fileName`.
    static PickedImage picture(const QString& fileName, QSize size = {40, 30},
                               QColor colour = Qt::white) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return PickedImage{fileName, bytes};
    }

    // The pictures of the next picks, in order (nothing: cancelled).
    QList<std::optional<PickedImage>> next;
    QList<QWidget*> parents;
};
