#pragma once
// Names for generated rivals: a main list (Latin given names and names in Chinese, Japanese
// and Korean scripts) and a restricted list (Latin letters only, for fonts and places that
// show nothing else). One cursor walks both; names come out in the built-in order until
// ShuffleList is called.

#include <cstdint>
#include <string>
#include <vector>

namespace TQGameplay {

class RandomAINameManager {
 public:
  RandomAINameManager() = delete;

  /// The name under the cursor, then the cursor moves on (back to 0 at the end). An empty
  /// list gives an empty name.
  static std::string GetRandomName();
  static std::string GetRandomNameRestricted();
  /// Shuffles both lists in place; a seed above 0 seeds the shared random stream first, so a
  /// seed gives the same order. The cursor stays where it is.
  static void ShuffleList(int32_t newSeed);
  static void AddName(const std::string& name, bool includeRestricted);
  static void AddNames(const std::vector<std::string>& names, bool includeRestricted);
  static void ClearRestricted();
  static void ClearNonRestriced();

  static const std::vector<std::string>& NameList();
  static const std::vector<std::string>& RestrictedNameList();
  /// The built-in lists and the cursor at 0 again (tests; a new process).
  static void Reset();

  /// The built-in lists, in their order.
  static const std::vector<std::string>& BuiltInNames();
  static const std::vector<std::string>& BuiltInRestrictedNames();

 private:
  struct State;
  static State& S();
};

}  // namespace TQGameplay
