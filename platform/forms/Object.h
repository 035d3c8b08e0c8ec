#pragma once

#include <functional>

namespace Forms {

// Common root of components, so that an event can name its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

// An event: a callable bound to its object, called with the object that raises it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}
