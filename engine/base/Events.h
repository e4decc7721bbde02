#pragma once
// Callbacks bound to an object, as the platform's events are.

#include <functional>

namespace kiv {

class TObject;

/// An event with only its sender. Empty means no handler.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace kiv
