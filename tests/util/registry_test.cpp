/*
 * Checks how the registry finds, replaces and gives up instances that are looked up by type. The
 * fixture types write their initialisation and destruction into an event list, and the tests
 * compare that list to prove order and ownership as well as lookup. An entry can be owned, lent by
 * its owner, reached through an alias or covered by an override for a scope. Event lists are
 * declared before the registry that may still destroy instances writing to them.
 */
#include "util/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reports its destruction if given a list. The list is borrowed and must outlive the service.
struct Service {
    explicit Service(std::string serviceName, std::vector<std::string>* eventLog = nullptr)
        : name(std::move(serviceName)), events(eventLog) {}
    virtual ~Service() {
        if (events) {
            events->push_back("destroyed " + name);
        }
    }
    std::string name;
    std::vector<std::string>* events;
};

// Records its hook, and whether it was already findable while the hook ran.
struct HookedService : Service {
    HookedService(std::string n, std::vector<std::string>* e, Registry* r)
        : Service(std::move(n), e), registry(r) {}
    // Asks the registry about its own type during the hook: "findable" proves that the entry is
    // made before the hook runs, so code called from a hook can already look the service up.
    void onInit() {
        events->push_back("init " + name +
                          (registry->has<HookedService>() ? " findable" : " hidden"));
    }
    Registry* registry;
};

struct Interface {
    virtual ~Interface() = default;
    virtual int answer() const = 0;
};
struct Implementation : Interface {
    int answer() const override { return 42; }
};

TEST(Registry, FirstRegistrationWinsAndLaterInstancesAreDroppedWithoutTheirHook) {
    std::vector<std::string> events;
    Registry registry;
    auto& first =
        registry.put<HookedService>(std::make_unique<HookedService>("first", &events, &registry));
    auto& again =
        registry.put<HookedService>(std::make_unique<HookedService>("second", &events, &registry));

    // The second put hands back the instance already there. The one passed in is destroyed within
    // the call, with no "init second" in the list.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(registry.find<HookedService>().name, "first");
    EXPECT_EQ(events, (std::vector<std::string>{"init first findable", "destroyed second"}));
}

TEST(Registry, LookupOfAMissingTypeFailsNamingTheType) {
    Registry registry;
    // The two lookups differ on a missing type: this one gives null, find throws.
    EXPECT_EQ(registry.tryFind<Service>(), nullptr);
    try {
        registry.find<Service>();
        FAIL() << "expected RegistryError";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("Service"), std::string::npos) << e.what();
    }
}

TEST(Registry, AnInstanceCanBeFoundThroughAnInterfaceAlias) {
    Registry registry;
    auto& concrete = registry.put<Implementation>(std::make_unique<Implementation>());
    auto& viaInterface = registry.alias<Interface, Implementation>();
    // Compared after the cast to the base, since the alias yields an Interface and has to lead to
    // the same object, not to a second one.
    EXPECT_EQ(&viaInterface, static_cast<Interface*>(&concrete));
    EXPECT_EQ(registry.find<Interface>().answer(), 42);
}

TEST(Registry, RegistrationUnderAnInterfaceKeepsTheImplementation) {
    Registry registry;
    registry.put<Interface>(std::make_unique<Implementation>());
    EXPECT_EQ(registry.find<Interface>().answer(), 42);
    // The type named in put is the key. The concrete type of the object is not registered along
    // with it.
    EXPECT_FALSE(registry.has<Implementation>());
}

TEST(Registry, ScopedOverrideReplacesForItsScopeAndRestoresWhatWasThere) {
    Registry registry;
    registry.put<Service>(std::make_unique<Service>("real"));
    {
        // The override works on this object by reference, so it is declared first and outlives the
        // override.
        Service fake("fake");
        Registry::ScopedOverride<Service> scoped(fake, registry);
        EXPECT_EQ(registry.find<Service>().name, "fake");
    }
    EXPECT_EQ(registry.find<Service>().name, "real");
}

TEST(Registry, ScopedOverrideOfAnUnregisteredTypeLeavesItUnregistered) {
    Registry registry;
    {
        // Here the override takes ownership. With no earlier entry to put back, the type is
        // unregistered again at the end of the scope.
        Registry::ScopedOverride<Service> scoped(std::make_unique<Service>("owned"), registry);
        EXPECT_EQ(registry.find<Service>().name, "owned");
    }
    EXPECT_FALSE(registry.has<Service>());
}

TEST(Registry, RemovingAnEntryDestroysItsInstanceOnceNothingFindsItAndDropsItsAliases) {
    std::vector<std::string> events;
    struct Watched : Implementation {
        Watched(std::vector<std::string>* log, Registry* registry)
            : m_log(log), m_registry(registry) {}
        // Looks itself up while being destroyed, by its own type and through the alias. Both must
        // already be gone, or another lookup could reach a half-destroyed object.
        ~Watched() override {
            m_log->push_back(m_registry->has<Watched>() || m_registry->has<Interface>()
                                 ? "destroyed while findable"
                                 : "destroyed");
        }
        std::vector<std::string>* m_log;
        Registry* m_registry;
    };
    Registry registry;
    registry.put<Watched>(std::make_unique<Watched>(&events, &registry));
    registry.alias<Interface, Watched>();
    registry.put<Service>(std::make_unique<Service>("stays", &events));

    EXPECT_TRUE(registry.remove<Watched>());
    EXPECT_EQ(events, std::vector<std::string>{"destroyed"});
    EXPECT_FALSE(registry.has<Interface>());
    // A second removal finds nothing and says so by returning false.
    EXPECT_FALSE(registry.remove<Watched>());
    EXPECT_EQ(registry.find<Service>().name, "stays");

    // Registered again, as a screen that opens anew does.
    auto& again = registry.put<Watched>(std::make_unique<Watched>(&events, &registry));
    // The alias has to be made anew after a removal, and must lead to the new instance and not the
    // destroyed one.
    Interface& viaInterface = registry.alias<Interface, Watched>();
    EXPECT_EQ(&viaInterface, static_cast<Interface*>(&again));
}

TEST(Registry, RemovingAnAliasKeepsTheInstance) {
    Registry registry;
    auto& concrete = registry.put<Implementation>(std::make_unique<Implementation>());
    registry.alias<Interface, Implementation>();
    // Removing works on the name asked for: the alias goes, while the instance behind it stays
    // registered and usable.
    EXPECT_TRUE(registry.remove<Interface>());
    EXPECT_FALSE(registry.has<Interface>());
    EXPECT_EQ(&registry.find<Implementation>(), &concrete);
    EXPECT_EQ(concrete.answer(), 42);
}

TEST(Registry, ALentInstanceIsFoundAndInitialisedButStaysWithItsOwner) {
    std::vector<std::string> events;
    Registry registry;
    {
        HookedService owned("lent", &events, &registry);
        // Lending runs the hook like put does, but leaves destruction to the caller. The result
        // tells whether the instance was taken.
        EXPECT_TRUE(registry.lend(owned));
        EXPECT_EQ(&registry.find<HookedService>(), &owned);

        HookedService other("other", &events, &registry);
        EXPECT_FALSE(registry.lend(other));  // the first stays
        EXPECT_EQ(&registry.find<HookedService>(), &owned);

        EXPECT_TRUE(registry.remove<HookedService>());
        EXPECT_FALSE(registry.has<HookedService>());
        // Removal of a lent instance adds no destruction to the list; it merely stops being
        // findable.
        EXPECT_EQ(events, (std::vector<std::string>{"init lent findable"}));
    }
    // Both objects die at the end of their own scope, the later declared one first. No "init
    // other" appears because the refused instance got no hook.
    EXPECT_EQ(events, (std::vector<std::string>{"init lent findable", "destroyed other",
                                                "destroyed lent"}));
}

TEST(Registry, ClearDestroysTheLastRegisteredFirst) {
    std::vector<std::string> events;
    // A type of its own, so that it gets an entry beside Service instead of being dropped as a
    // second one.
    struct Second : Service {
        using Service::Service;
    };
    {
        // The end of this scope destroys the registry. Going backwards lets a service still use
        // those registered before it while it is being destroyed.
        Registry registry;
        registry.put<Service>(std::make_unique<Service>("first", &events));
        registry.put<Second>(std::make_unique<Second>("second", &events));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"destroyed second", "destroyed first"}));
}

}  // namespace
