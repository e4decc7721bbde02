#pragma once
// Writer of the binary form file (signature TPF0, no resource header).

#include <string>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

std::string WriteBinaryForm(const TFormObject& root);

}  // namespace kiv::form
