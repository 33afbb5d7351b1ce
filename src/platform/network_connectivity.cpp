#include "platform/network_connectivity.h"
