#pragma once
// The two value sets that the crash writer saves in turn. A store read after the writer is
// killed must hold exactly one of them.

#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"

namespace PrefsTest {

/// `which` is 0 (set A) or 1 (set B).
const Engine::PrefFormat::Entries& CrashSet(int which);
/// Replaces everything in `store` by the set.
void FillWithCrashSet(Engine::PrefStore& store, int which);
/// 0 or 1 when `entries` is exactly that set, else -1.
int MatchCrashSet(const Engine::PrefFormat::Entries& entries);

}  // namespace PrefsTest
