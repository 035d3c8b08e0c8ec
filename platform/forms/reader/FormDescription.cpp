#include "platform/forms/reader/FormDescription.h"

#include "platform/core/StreamErrors.h"

#include <cctype>

namespace Forms {

namespace {

class Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    StoredObject parse_root()
    {
        std::string name = expect_identifier("an object name");
        expect(':');
        StoredObject root = parse_object(std::move(name));
        skip_blank();
        if (m_pos != m_text.size())
            fail("text after the end of the form");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw Core::EReadError("Form description, line " + std::to_string(m_line) + ": " + what);
    }

    void skip_blank()
    {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c == '#') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (c == '\n')
                    ++m_line;
                ++m_pos;
            } else {
                return;
            }
        }
    }

    bool peek(char c)
    {
        skip_blank();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }

    void expect(char c)
    {
        if (!peek(c))
            fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    static bool identifier_char(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    }

    std::string expect_identifier(const char* what)
    {
        skip_blank();
        std::size_t start = m_pos;
        if (m_pos < m_text.size() && !std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            while (m_pos < m_text.size() && identifier_char(m_text[m_pos]))
                ++m_pos;
        if (m_pos == start)
            fail(std::string("expected ") + what);
        return std::string(m_text.substr(start, m_pos - start));
    }

    // After "Name:", at the class name. Each level of nesting is a level of
    // recursion: a bound keeps hostile text from running out of stack.
    StoredObject parse_object(std::string name)
    {
        if (++m_depth > kMaxDepth)
            fail("objects nested too deeply");
        StoredObject object;
        object.name = std::move(name);
        object.className = expect_identifier("a class name");
        expect('{');
        while (!peek('}')) {
            if (m_pos == m_text.size())
                fail("missing '}' of " + object.name);
            parse_member(object);
        }
        ++m_pos;
        --m_depth;
        return object;
    }

    void parse_member(StoredObject& object)
    {
        std::string name = expect_identifier("a property or object name");
        expect(':');
        skip_blank();
        std::size_t mark = m_pos;
        int markLine = m_line;
        if (m_pos < m_text.size() && std::isalpha(static_cast<unsigned char>(m_text[m_pos]))) {
            expect_identifier("a value");
            bool child = peek('{');
            m_pos = mark;
            m_line = markLine;
            if (child) {
                object.children.push_back(parse_object(std::move(name)));
                return;
            }
        }
        object.properties.emplace_back(std::move(name), parse_value());
    }

    PropertyValue parse_value()
    {
        skip_blank();
        if (m_pos == m_text.size())
            fail("expected a value");
        char c = m_text[m_pos];
        if (c == '"')
            return parse_string();
        if (c == '[')
            return parse_set();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
            return parse_integer();
        PropertyValue value;
        value.kind = PropertyValue::Kind::Identifier;
        value.text = expect_identifier("a value");
        if (peek('<')) {
            value.kind = PropertyValue::Kind::Binary;
            value.binary = parse_hex();
        }
        return value;
    }

    PropertyValue parse_string()
    {
        PropertyValue value;
        value.kind = PropertyValue::Kind::String;
        ++m_pos;
        for (;;) {
            if (m_pos == m_text.size() || m_text[m_pos] == '\n')
                fail("unterminated string");
            char c = m_text[m_pos++];
            if (c == '"')
                return value;
            if (c == '\\') {
                if (m_pos == m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\\'))
                    fail("unknown escape in string");
                c = m_text[m_pos++];
            }
            value.text += c;
        }
    }

    PropertyValue parse_integer()
    {
        PropertyValue value;
        bool negative = m_text[m_pos] == '-';
        if (negative)
            ++m_pos;
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            if (m_pos - start >= 12)
                fail("number too large");
            value.integer = value.integer * 10 + (m_text[m_pos++] - '0');
        }
        if (m_pos == start)
            fail("expected digits");
        if (negative)
            value.integer = -value.integer;
        return value;
    }

    PropertyValue parse_set()
    {
        PropertyValue value;
        value.kind = PropertyValue::Kind::Set;
        ++m_pos;
        if (peek(']')) {
            ++m_pos;
            return value;
        }
        for (;;) {
            value.set.push_back(expect_identifier("a set member"));
            if (peek(']')) {
                ++m_pos;
                return value;
            }
            expect(',');
        }
    }

    std::vector<std::uint8_t> parse_hex()
    {
        ++m_pos;
        std::vector<std::uint8_t> bytes;
        int pending = -1;
        for (;;) {
            skip_blank();
            if (m_pos == m_text.size())
                fail("missing '>' after binary data");
            char c = m_text[m_pos++];
            if (c == '>')
                break;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                fail("bad hex digit in binary data");
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
            if (pending < 0) {
                pending = digit;
            } else {
                bytes.push_back(std::uint8_t(pending * 16 + digit));
                pending = -1;
            }
        }
        if (pending >= 0)
            fail("odd number of hex digits in binary data");
        return bytes;
    }

    static constexpr int kMaxDepth = 64;

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_depth = 0;
};

}

StoredObject ParseFormDescription(std::string_view text) { return Parser(text).parse_root(); }

}
