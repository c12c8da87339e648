/*
 * Picks the platform for the run: headless with its frame settings, or a window, which alone takes
 * the screenshot folder.
 */
#include "app/platform.h"

namespace Millrace {

std::unique_ptr<Platform> Platform::Choose(const Options& options, std::filesystem::path screenshotFolder) {
  if (options.headless) return std::make_unique<HeadlessPlatform>(options.fixedFps, options.frames, options.quiet);
  return std::make_unique<WindowPlatform>(std::move(screenshotFolder));
}

}  // namespace Millrace
