/*
 * Carries one exception past callers that must not see it: TrapErrors stores the first in a
 * process-wide slot, and RaiseTrappedError throws it later. Further ones are only printed until
 * the slot is emptied.
 */
#include "platform/messaging/ErrorTrap.h"

#include <exception>
#include <iostream>
#include <utility>

namespace Messaging {

namespace {

std::exception_ptr& Trapped()
{
    static std::exception_ptr trapped;
    return trapped;
}

void ReportDropped(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& dropped) {
        std::cerr << "error while an earlier one was pending: " << dropped.what() << '\n';
    } catch (...) {
        std::cerr << "unknown error while an earlier one was pending\n";
    }
}

}

void TrapErrors(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        if (Trapped())
            ReportDropped(std::current_exception());
        else
            Trapped() = std::current_exception();
    }
}

bool ErrorTrapped()
{
    return bool(Trapped());
}

void RaiseTrappedError()
{
    // The slot is emptied before the throw, so an error trapped while this one unwinds is kept,
    // not dropped.
    if (Trapped())
        std::rethrow_exception(std::exchange(Trapped(), nullptr));
}

}
