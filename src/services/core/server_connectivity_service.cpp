#include "services/core/server_connectivity_service.h"
