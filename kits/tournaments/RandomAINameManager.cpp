/*
 * Deals out rival names in turn from two lists that share one cursor, so a draw from either list
 * also moves the place in the other. The state is a function-local static, filled with copies of
 * the built-in lists on first use. Adding, clearing and shuffling change those copies alone, and
 * Reset copies the built-ins afresh.
 */
#include "kits/tournaments/RandomAINameManager.h"

#include <utility>

#include "engine/base/random.h"

namespace TQGameplay {

struct RandomAINameManager::State {
  int32_t m_currentIndex = 0;
  std::vector<std::string> m_nameList = BuiltInNames();
  std::vector<std::string> m_nameListRestricted = BuiltInRestrictedNames();
};

RandomAINameManager::State& RandomAINameManager::S() {
  static State s;
  return s;
}

namespace {

std::string NextFrom(const std::vector<std::string>& list, int32_t& cursor) {
  if (list.empty()) return {};
  // The lists differ in length and can be cleared, so a cursor left by one may lie past the end of
  // the other: cursor 5 on three names gives item 0 and leaves 1.
  if (cursor < 0 || cursor >= static_cast<int32_t>(list.size())) cursor = 0;
  std::string name = list[static_cast<size_t>(cursor)];
  if (++cursor >= static_cast<int32_t>(list.size())) cursor = 0;
  return name;
}

void Shuffle(std::vector<std::string>& list) {
  // A list of n names takes n - 1 draws; an empty or one-name list takes none.
  for (int32_t i = static_cast<int32_t>(list.size()) - 1; i >= 1; --i)
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(Engine::Random::Range(0, i + 1))]);
}

}  // namespace

std::string RandomAINameManager::GetRandomName() { return NextFrom(S().m_nameList, S().m_currentIndex); }
std::string RandomAINameManager::GetRandomNameRestricted() { return NextFrom(S().m_nameListRestricted, S().m_currentIndex); }

void RandomAINameManager::ShuffleList(int32_t newSeed) {
  if (newSeed > 0) Engine::Random::InitState(newSeed);
  // Both shuffles draw from one stream, so swapping these two lines would give other orders for
  // the same seed.
  Shuffle(S().m_nameList);
  Shuffle(S().m_nameListRestricted);
}

void RandomAINameManager::AddName(const std::string& name, bool includeRestricted) {
  S().m_nameList.push_back(name);
  if (includeRestricted) S().m_nameListRestricted.push_back(name);
}
void RandomAINameManager::AddNames(const std::vector<std::string>& names, bool includeRestricted) {
  for (const std::string& n : names) AddName(n, includeRestricted);
}
void RandomAINameManager::ClearRestricted() { S().m_nameListRestricted.clear(); }
void RandomAINameManager::ClearNonRestriced() { S().m_nameList.clear(); }

const std::vector<std::string>& RandomAINameManager::NameList() { return S().m_nameList; }
const std::vector<std::string>& RandomAINameManager::RestrictedNameList() { return S().m_nameListRestricted; }
void RandomAINameManager::Reset() { S() = State{}; }

}  // namespace TQGameplay
