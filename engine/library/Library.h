#pragma once
// Start-up of the run-time library.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers every class of the run-time library and freezes the registry. Safe to call more
/// than once and from several threads; later calls do nothing.
void InitializeLibrary();

/// The registry of the run-time library's classes (initialises the library when needed).
const TClassRegistry& RuntimeClasses();

/// The library's version, "major.minor.patch".
const char* LibraryVersion();

}  // namespace kiv
