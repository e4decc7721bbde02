#pragma once
// Errors of the form-file writers.

#include "engine/base/Exception.h"

namespace kiv {

/// A tree that a form-file syntax cannot hold (a name that is not an identifier, a value the
/// format has no notation for).
class EWriteError : public EFilerError {
 public:
  using EFilerError::EFilerError;
};

}  // namespace kiv
