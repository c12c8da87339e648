/*
 * Builds two fixed sets of preference entries, writes either one into a store, and tells which of
 * them a map of entries equals. Filling and matching both go through CrashSet, so what is saved
 * and what is compared come from the same data. Callers pass 0 or 1, which indexes an array
 * directly.
 */
#include "tests/engine/prefs/crash_sets.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/packed_json.h"

namespace PrefsTest {

namespace {

Engine::PrefFormat::Entries MakeSet(int which) {
  // About 30 KB, so that a save spans several pages and writes.
  Engine::PrefFormat::Entries e;
  const bool a = which == 0;
  for (int i = 0; i < 40; ++i) e["int_" + std::to_string(i)] = a ? int32_t{i} : int32_t{-7 * i - 1};
  // At i = 0 set A holds 0 and set B holds -0, which differ only in the sign bit.
  for (int i = 0; i < 20; ++i) e["float_" + std::to_string(i)] = a ? 0.1f * static_cast<float>(i) : -static_cast<float>(i) / 3.0f;
  for (int i = 0; i < 6; ++i) e["text_" + std::to_string(i)] = std::string(a ? 4000 + i : 5000 - i, a ? 'a' : 'b');
  e[a ? "only_in_a" : "only_in_b"] = int32_t{1};
  nlohmann::json bucket{{"simple_bank_money", a ? "1000" : "99999999999"}, {"upgrade_manager_upgradeflow", a ? 1 : 9}};
  e["BUCKET_GAMEPLAYSUBMODULE"] = Engine::PackedJson::Encode(bucket);
  return e;
}

}  // namespace

const Engine::PrefFormat::Entries& CrashSet(int which) {
  static const Engine::PrefFormat::Entries s_sets[2] = {MakeSet(0), MakeSet(1)};
  return s_sets[which];
}

void FillWithCrashSet(Engine::PrefStore& store, int which) {
  // Without this the other set's only_in key would stay, and the size check in MatchCrashSet would
  // fail.
  store.DeleteAll();
  for (const auto& [key, value] : CrashSet(which)) {
    if (const auto* s = std::get_if<std::string>(&value)) {
      store.SetString(key, *s);
    } else if (const auto* i = std::get_if<int32_t>(&value)) {
      store.SetInt(key, *i);
    } else {
      store.SetFloat(key, std::get<float>(value));
    }
  }
}

int MatchCrashSet(const Engine::PrefFormat::Entries& entries) {
  for (int which = 0; which < 2; ++which) {
    const auto& set = CrashSet(which);
    // With equal sizes, finding each key of the set below also rules out extra keys.
    if (set.size() != entries.size()) continue;
    bool same = true;
    for (const auto& [key, value] : set) {
      const auto it = entries.find(key);
      if (it == entries.end() || !Engine::PrefFormat::SameValue(value, it->second)) {
        same = false;
        break;
      }
    }
    if (same) return which;
  }
  return -1;
}

}  // namespace PrefsTest
