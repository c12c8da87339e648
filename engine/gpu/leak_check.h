#pragma once

namespace Engine::GpuDetail {

/// In builds with LeakSanitizer, keeps every shared library loaded now (among them the GL
/// driver a new context brought in) mapped until the process exits. Closing a window unloads
/// the driver; the blocks its globals still held would then be reported at exit as leaks, from
/// frames nothing can name. Kept mapped, its globals still reach them. Elsewhere it does
/// nothing.
void KeepLoadedLibrariesForLeakCheck();

}  // namespace Engine::GpuDetail
