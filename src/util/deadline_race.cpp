#include "util/deadline_race.h"
