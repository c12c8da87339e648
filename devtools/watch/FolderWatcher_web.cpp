/*
 * Open's non-empty answer keeps LiveReload from watching, while Poll stays callable and reports no
 * changes.
 */
#include "devtools/watch/FolderWatcher.h"

namespace TQTools {

FolderWatcher::~FolderWatcher() = default;

std::string FolderWatcher::Open(const std::filesystem::path&) {
  return "live reload is not available in the browser (it watches the assets folder with Linux's inotify)";
}

std::vector<std::string> FolderWatcher::Poll() { return {}; }

}  // namespace TQTools
