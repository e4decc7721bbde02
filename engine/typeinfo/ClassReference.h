#pragma once
// The reference of the classes a report file may name: each registered class with its
// published properties, their types, defaults, whether they are written and their values.
// `kivqr classes` prints it and docs/classes.md holds it, both from this code.

#include <string>

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

enum class TReferenceStyle { Text, Markdown };

/// Every class of the registry in registration order, each with the properties it declares
/// itself (its ancestor named for the rest).
std::string ClassReference(const TClassRegistry& registry, TReferenceStyle style);
/// One class with every published property, the inherited ones first, each group under the
/// class that declares it.
std::string ClassReference(const TClassRegistry& registry, const TRegisteredClass& cls,
                           TReferenceStyle style);

}  // namespace kiv
