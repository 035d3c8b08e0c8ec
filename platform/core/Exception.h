#pragma once

#include <exception>
#include <string>

namespace Core {

// Root of the exceptions that carry a user-facing message. Caught only at the
// boundaries that report errors: process entry, tick delivery, the form's
// message handling and form creation.
class Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    {
    }

    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}
