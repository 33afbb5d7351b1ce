#pragma once

#include <QWidget>

// The page of a menu entry whose screen is not part of the program yet: the
// usual frame with the entry's title, and a line saying so. It shows no data.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QString kMessage = QStringLiteral("Bu ekran henüz kullanılamıyor.");

    explicit PlaceholderScreen(const QString& title, QWidget* parent = nullptr);
};
