#pragma once

#include <utility>

namespace Core {

// Runs `f` when the scope is left, however it is left: for state that must be
// put back even when an exception passes through.
template<class F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f)
        : m_f(std::move(f))
    {
    }
    ~ScopeGuard() { m_f(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    F m_f;
};

}
