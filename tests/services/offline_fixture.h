#pragma once

// Shared with the other Qt suites from tests/support.
#include "support/offline_fixture.h"
