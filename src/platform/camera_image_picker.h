// One photograph from the default camera: a dialog shows the live picture
// until the user takes the shot or cancels; the camera is released when the
// dialog closes.
#pragma once

#include <QCoroTask>

#include <optional>

#include "platform/image_picker.h"

class QWidget;

// Nothing when the user cancelled or the camera gave no picture.
QCoro::Task<std::optional<PickedImage>> takeCameraPicture(QWidget* parent);
