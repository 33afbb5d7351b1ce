#pragma once

#include "services/media/media_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class MediaImage;
class QWidget;

// The picture row of a record form and its upload. Tapping the box picks a
// picture through the registered ImagePicker, shrinks it to a JPEG and stores
// it for the corporation as "<picked name without extension>.jpg"; the stored
// file's id is kept for the next submit. An upload that fails in any way ends
// the uploading state and tells "Resim yüklenemedi."; one that ends after the
// form was closed or filled from another record changes nothing and tells
// nothing.
//
// The page owns it as a member, builds the box in its form, calls reset() from
// fillForm and copies mediaFileId() into the record in applyForm.
class RecordPicture {
public:
    // `formOpen` tells whether the page shows its form now.
    RecordPicture(QWidget* page, std::function<bool()> formOpen);
    RecordPicture(const RecordPicture&) = delete;
    RecordPicture& operator=(const RecordPicture&) = delete;

    // "photo.png" -> "photo.jpg": the name up to its last "." and ".jpg".
    static QString jpegName(const QString& pickedName);

    // The box of a form being built (the form owns it).
    MediaImage* buildBox(const QString& objectName, int height);
    // The form was filled from a record with this picture: uploads still
    // running belong to the form before.
    void reset(std::optional<QString> mediaFileId);

    const std::optional<QString>& mediaFileId() const { return m_id; }
    bool isUploading() const { return m_uploading; }

    QCoro::Task<> pickAndUpload();

private:
    void setUploading(bool uploading);

    QWidget* m_page;
    std::function<bool()> m_formOpen;
    MediaService m_media;
    std::optional<QString> m_id;
    bool m_uploading = false;
    int m_generation = 0;
    QPointer<MediaImage> m_box;
};
