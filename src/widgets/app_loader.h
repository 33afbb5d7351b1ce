#pragma once

#include <QWidget>

class OrbitLoader;

// The standard "loading" placeholder: an orbit loader centred in the space
// it is given.
class AppLoader : public QWidget {
    Q_OBJECT

public:
    explicit AppLoader(QWidget* parent = nullptr);

    OrbitLoader* loader() const { return m_loader; }

private:
    OrbitLoader* m_loader;
};
