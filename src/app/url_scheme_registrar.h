#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

class UrlSchemeRegistrationError : public std::runtime_error {
public:
    explicit UrlSchemeRegistrationError(const QString& what)
        : std::runtime_error(what.toStdString()) {}
};

// Makes the system start this program for "velkora:" links, for the current
// user only. Written again at every start, so it names the program that ran
// last.
class UrlSchemeRegistrar {
public:
    virtual ~UrlSchemeRegistrar() = default;

    // Throws UrlSchemeRegistrationError when the entries cannot be written.
    virtual void registerScheme(const QString& programPath) = 0;

    // The registry entries on Windows, a desktop entry elsewhere.
    static std::unique_ptr<UrlSchemeRegistrar> forThisPlatform();
};
