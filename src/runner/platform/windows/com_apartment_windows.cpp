#include "runner/platform/com_apartment.h"

#include <windows.h>

#include <objbase.h>

// Where the thread already has another kind of apartment the program runs in
// that one, and leaves it alone at the end.
ComApartment::ComApartment()
    : m_joined(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
    if (m_joined) {
        CoUninitialize();
    }
}
