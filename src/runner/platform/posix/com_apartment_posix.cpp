#include "runner/platform/com_apartment.h"

// No COM here.
ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;
