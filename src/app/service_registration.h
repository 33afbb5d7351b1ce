#pragma once

#include <functional>
#include <vector>

class AppPlatform;

// Every long-lived service and controller of the program, registered once at
// start-up in this fixed order: each controller finds, while it is made,
// the services registered before it. Rows of parts not built yet are added
// here, in their place, when they are.
class ServiceRegistration {
public:
    struct Row {
        const char* type;
        std::function<void(AppPlatform&)> add;
    };

    static const std::vector<Row>& rows();
    // Registers every row in order; the box registry and the settings box
    // must be registered already.
    static void registerAll(AppPlatform& platform);
};
