#pragma once

// Initialises the thread's COM apartment (single-threaded) for the program's
// lifetime where the platform has COM; elsewhere it does nothing.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();

    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    // Whether this object's initialisation is the one to undo.
    bool m_joined = false;
};
