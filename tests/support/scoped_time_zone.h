#pragma once

#include <QByteArray>

// Makes `zone` (an IANA name such as "Europe/Berlin", from tzdata) the local
// time zone for the life of this object, then restores TZ as it was. Values
// made before the switch do not follow it (a QDateTime keeps its clock time),
// so a test makes its values after switching.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};
