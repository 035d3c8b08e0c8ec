/*
 * Checks the reader that turns a form's text description into a tree of objects, each with a name,
 * a class name, properties and children. One test walks a parsed tree field by field, and others
 * feed malformed or too deeply nested text and match the line number and reason in the resulting
 * EReadError. Conversion to a requested type is also tested apart, on PropertyValue objects filled
 * by hand without the parser.
 */
#include "platform/core/StreamErrors.h"
#include "platform/forms/reader/FormDescription.h"

#include <gtest/gtest.h>

using namespace Forms;
using Kind = PropertyValue::Kind;

TEST(FormDescription, ReadsObjectsPropertiesAndValuesInStoredOrder)
{
    auto form = ParseFormDescription(R"(
        # a comment
        Main: TMain {
            Caption: "say \"hi\" \\ bye"
            Left: -11
            Color: clBtnFace
            Style: [bold, italic]
            Empty: []
            Picture.Data: TBitmap < 42 4d
                00ff >
            First: TImage { Width: 3 }
            Second: TButton {}
        })");
    EXPECT_EQ(form.name, "Main");
    EXPECT_EQ(form.className, "TMain");
    ASSERT_EQ(form.properties.size(), 6u);
    EXPECT_EQ(form.properties[0].second.AsString(), "say \"hi\" \\ bye");
    EXPECT_EQ(form.properties[1].second.AsInteger(), -11);
    EXPECT_EQ(form.properties[2].second.AsColor(), Graphics::clBtnFace);
    EXPECT_EQ(form.properties[3].second.set, (std::vector<std::string> { "bold", "italic" }));
    EXPECT_EQ(form.properties[4].second.kind, Kind::Set);
    EXPECT_EQ(form.properties[5].first, "Picture.Data");
    EXPECT_EQ(form.properties[5].second.text, "TBitmap");
    // Spaces and line breaks between the hex digits do not count: 42 4d and, on the next line,
    // 00ff give four bytes.
    EXPECT_EQ(form.properties[5].second.binary, (std::vector<std::uint8_t> { 0x42, 0x4d, 0x00, 0xff }));
    ASSERT_EQ(form.children.size(), 2u);
    EXPECT_EQ(form.children[0].name, "First");
    EXPECT_EQ(form.children[0].properties[0].second.AsInteger(), 3);
    EXPECT_EQ(form.children[1].className, "TButton");
}

TEST(FormDescription, FaultsAreReadErrorsNamingTheirLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "", "line 1: expected an object name" },
        { "A: T {\n  X: \"open\n}", "line 2: unterminated string" },
        { "A: T {\n  X: 1\n", "line 3: missing '}' of A" },
        { "A: T {\n\n  X: B <12 3>\n}", "line 3: odd number of hex digits" },
        { "A: T {\n  X: B <12 zz>\n}", "line 2: bad hex digit" },
        { "A: T {\n  X: [a b]\n}", "line 2: expected ','" },
        { "A: T {\n  X: 99999999999999\n}", "line 2: number too large" },
        { "A: T {}\nB: T {}", "line 2: text after the end" },
        { "A: T {\n  X 1\n}", "line 2: expected ':'" },
    };
    for (auto& c : cases) {
        try {
            ParseFormDescription(c.text);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const Core::EReadError& error) {
            // Only part of the message is matched, so the text around it may differ.
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
        }
    }
}

TEST(PropertyValue, AKindThatDoesNotFitIsAnInvalidValue)
{
    PropertyValue text;
    text.kind = Kind::String;
    text.text = "x";
    EXPECT_THROW(text.AsInteger(), Core::EReadError);
    EXPECT_THROW(text.AsBoolean(), Core::EReadError);
    PropertyValue huge;
    // 1LL << 40 is 1099511627776, far past what a 32-bit int holds.
    huge.integer = 1LL << 40;
    EXPECT_THROW(huge.AsInteger(), Core::EReadError);
    PropertyValue colour;
    colour.kind = Kind::Identifier;
    colour.text = "clNoSuchColour";
    EXPECT_THROW(colour.AsColor(), Core::EReadError);
}

// Each level of nesting is a level of recursion in the reader: hostile text
// gets an error, not a stack overflow.
TEST(FormDescription, NestingIsBounded)
{
    // Each object opens on its own line and all the closing braces follow on the last, so
    // nested(2) gives "A0: T {", "A1: T {" and "}}". Level n therefore opens on line n.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text.append("A").append(std::to_string(i)).append(": T {\n");
        return text + std::string(std::size_t(levels), '}');
    };
    EXPECT_NO_THROW(ParseFormDescription(nested(64)));
    for (int levels : { 65, 1'000'000 }) {
        try {
            ParseFormDescription(nested(levels));
            ADD_FAILURE() << levels << " levels read";
        } catch (const Core::EReadError& error) {
            EXPECT_NE(error.Message().find("line 65: objects nested too deeply"), std::string::npos)
                << error.Message();
        }
    }
}
