#pragma once
// Comparing form trees; line numbers and offsets never count.

#include <string>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

struct TCompareOptions {
  /// Strings of different storage kinds compare equal when their text is.
  bool IgnoreStringKind = false;
  /// Floats compare equal when the text writer writes them alike.
  bool FloatsAsText = false;
};

/// What a text round trip keeps.
inline constexpr TCompareOptions kTextRoundTrip{true, true};

/// A description of the first difference, or empty when the trees are equal.
std::string FirstDifference(const TFormObject& a, const TFormObject& b,
                            const TCompareOptions& options = {});
bool Equal(const TFormObject& a, const TFormObject& b, const TCompareOptions& options = {});
bool Equal(const TFormValue& a, const TFormValue& b, const TCompareOptions& options = {});

bool operator==(const TFormValue& a, const TFormValue& b);
bool operator==(const TFormProperty& a, const TFormProperty& b);
bool operator==(const TFormCollectionItem& a, const TFormCollectionItem& b);
bool operator==(const TFormObject& a, const TFormObject& b);

}  // namespace kiv::form
