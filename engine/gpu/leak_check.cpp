#include "engine/gpu/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define MILLRACE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define MILLRACE_LEAK_CHECK 1
#endif
#endif

#if defined(MILLRACE_LEAK_CHECK) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace Engine::GpuDetail {

void KeepLoadedLibrariesForLeakCheck() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* names) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // Opened again outside the walk, which holds the loader's lock. The handles are never closed:
  // each library keeps one more reference, and RTLD_NODELETE keeps it even past dlclose.
  for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace Engine::GpuDetail
#else
namespace Engine::GpuDetail {
void KeepLoadedLibrariesForLeakCheck() {}
}  // namespace Engine::GpuDetail
#endif
