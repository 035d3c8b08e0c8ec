/*
 * Reads form descriptions from text into a tree of recording components and compares the order of
 * construction, property writes and Loaded calls with what the shared Log holds. Read publishes
 * the root's fields and handler in a table, parses the text and passes both to ReadComponentTree,
 * which makes the children, fills the fields and calls back into SetStoredProperty. Faulty texts
 * must end in an EReadError with an exact message.
 */
#include "platform/core/StreamErrors.h"
#include "platform/forms/Component.h"
#include "platform/forms/FormReader.h"
#include "platform/forms/PublishedTable.h"
#include "platform/forms/reader/FormDescription.h"
#include "platform/forms/reader/PropertyValue.h"

#include <gtest/gtest.h>

using namespace Forms;

namespace {

// Global because the reader constructs the child recorders itself, so a test has no chance to pass
// each one a log of its own.
std::vector<std::string> Log;

// Logs its construction, every property write and its end of loading.
class TRecorder : public TComponent {
public:
    explicit TRecorder(TComponent* owner)
        : TComponent(owner)
    {
        Log.push_back("construct");
    }
    static std::string_view StaticClassName() { return "TRecorder"; }

    bool SetStoredProperty(const std::string& name, const PropertyValue& value, const PublishedTable& methods) override
    {
        // Stands for a setter that refuses its value. The plain exception thrown here reaches the
        // test as an EReadError with the place in front: "refused" becomes "Error reading
        // First.Fail: refused".
        if (name == "Fail")
            throw Core::Exception(value.AsString());
        if (name == "OnEvent") {
            OnEvent = methods.Method(value.AsIdentifier());
            return true;
        }
        // Unknown names must go on to the base class: Bogus ends there as "Property Bogus does not
        // exist" instead of being silently accepted.
        if (name != "Value")
            return TComponent::SetStoredProperty(name, value, methods);
        Log.push_back(Name() + ".Value=" + std::to_string(value.AsInteger())
            + (ComponentState().Contains(csLoading) ? " loading" : ""));
        return true;
    }
    void Loaded() override
    {
        TComponent::Loaded();
        Log.push_back(Name() + " loaded");
    }

    Forms::TNotifyEvent OnEvent;
};

class TRoot : public TRecorder {
public:
    using TRecorder::TRecorder;
    TRecorder* First = nullptr;
    TRecorder* Second = nullptr;
    int events = 0;
    void Handler(Forms::TObject*) { ++events; }

    void Read(const char* text)
    {
        // The table lives only for this call, yet a handler taken from it still works afterwards:
        // the first test fires OnEvent once Read has returned.
        PublishedTable table;
        table.AddField("First", First);
        table.AddField("Second", Second);
        table.AddMethod("Handler", this, &TRoot::Handler);
        ReadComponentTree(*this, ParseFormDescription(text), table);
    }
};

class FormReader : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the root is made, since the root's constructor logs the first
        // "construct" that the order test expects.
        Log.clear();
        root = std::make_unique<TRoot>(nullptr);
    }
    std::unique_ptr<TRoot> root;
};

}

TEST_F(FormReader, RootFirstThenEachChildMadeAndGivenItsPropertiesThenLoaded)
{
    root->Read(R"(Root: TRoot {
        Value: 1
        First: TRecorder { Value: 2 OnEvent: Handler }
        Second: TRecorder { Value: 3 }
    })");
    // Loaded waits until the whole tree is read, then runs for the children in order and for the
    // root last. The csLoading mark on each write shows that the state was set before any property
    // arrived.
    std::vector<std::string> expected = { "construct", "Root.Value=1 loading", "construct", "First.Value=2 loading",
        "construct", "Second.Value=3 loading", "First loaded", "Second loaded", "Root loaded" };
    EXPECT_EQ(Log, expected);
    ASSERT_NE(root->First, nullptr);
    EXPECT_EQ(root->First->Name(), "First");
    EXPECT_EQ(root->First->Owner(), root.get());
    EXPECT_EQ(root->ComponentCount(), 2);
    root->First->OnEvent(root->First);
    EXPECT_EQ(root->events, 1);
}

TEST_F(FormReader, FaultsAreClearErrorsNamingComponentAndProperty)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "Root: TRoot { First: TRecorder { Fail: \"refused\" } }", "Error reading First.Fail: refused" },
        { "Root: TRoot { Bogus: 1 }", "Error reading Root.Bogus: Property Bogus does not exist" },
        { "Root: TRoot { First: TRecorder { Value: \"x\" } }", "Error reading First.Value: Invalid property value" },
        { "Root: TRoot { First: TRecorder { OnEvent: Nowhere } }",
            "Error reading First.OnEvent: Event handler Nowhere not found" },
        { "Root: TRoot { Third: TRecorder {} }", "Field Root.Third not found" },
        { "Root: TRoot { First: TImage {} }", "Class TImage of First does not match its field" },
        { "Root: TRoot { First: TRecorder { Inner: TRecorder {} } }", "First cannot hold components" },
    };
    for (auto& c : cases) {
        // A new root for each case, so that fields filled before one read failed cannot affect the
        // next.
        TRoot fresh { nullptr };
        try {
            fresh.Read(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const Core::EReadError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}
