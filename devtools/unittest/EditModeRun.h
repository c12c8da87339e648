#pragma once
// Runs the edit-mode unit tests headless, frame by frame on the running application, for CI:
// `millrace --run-unit-tests [--results DIR]`.

#include <filesystem>
#include <optional>

#include "devtools/unittest/TQUnitTest.h"

namespace TQTools {

struct EditModeRunSettings {
  std::optional<std::filesystem::path> resultsFolder;  // "TQTools/tmp" when not given
  float timeoutSeconds = 10.0f;
};

/// Runs every edit-mode test of `registry` and saves the results ("EDIT" mode). Returns 0 when
/// all passed (or there were none: nothing is then written), 1 when any failed or timed out,
/// or when the application quit before the run ended.
int RunEditModeTests(const EditModeRunSettings& settings, const TQUnitTestRegistry& registry);
int RunEditModeTests(const EditModeRunSettings& settings);

}  // namespace TQTools
