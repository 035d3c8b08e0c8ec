/*
 * Finds published fields and handlers by exact, case-sensitive name, the first match winning. A
 * missing field gives null for the caller to report, while a missing handler raises at once.
 */
#include "platform/forms/PublishedTable.h"

#include "platform/core/StreamErrors.h"

namespace Forms {

const PublishedTable::Field* PublishedTable::FindField(std::string_view name) const
{
    for (auto& field : m_fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

Forms::TNotifyEvent PublishedTable::Method(std::string_view name) const
{
    for (auto& method : m_methods)
        if (method.name == name)
            return method.event;
    throw Core::EReadError("Event handler " + std::string(name) + " not found");
}

}
