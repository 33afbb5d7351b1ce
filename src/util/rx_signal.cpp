#include "util/rx_signal.h"
