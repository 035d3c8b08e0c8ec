/*
 * Checks two ownership rules of TComponent: components handed over with InsertComponent are
 * destroyed with their owner, last inserted first, and a component constructed with a designing
 * owner reports csDesigning at once.
 */
#include "platform/forms/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Forms;

TEST(Component, OwnedComponentsAreDestroyedLastFirst)
{
    struct TNoisy : TComponent {
        TNoisy(TComponent* owner, std::string name, std::vector<std::string>& log)
            : TComponent(owner)
            , log(log)
        {
            SetName(std::move(name));
        }
        // Name() can still be read here because the TComponent part is destroyed after this body.
        // The log is a reference, so it must outlive the owner, hence the inner block.
        ~TNoisy() override { log.push_back(Name()); }
        std::vector<std::string>& log;
    };
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        for (const char* name : { "a", "b", "c" })
            owner.InsertComponent(std::make_unique<TNoisy>(&owner, name, log));
        EXPECT_EQ(owner.FindComponent("b")->Name(), "b");
    }
    EXPECT_EQ(log, (std::vector<std::string> { "c", "b", "a" }));
}

TEST(Component, AComponentMadeByADesignedOwnerIsDesignedFromItsConstructorOn)
{
    TComponent designer(nullptr);
    designer.SetDesigning(true);
    TComponent child(&designer);
    EXPECT_TRUE(child.ComponentState().Contains(csDesigning));
    TComponent runtime(nullptr);
    EXPECT_FALSE(runtime.ComponentState().Contains(csDesigning));
}
