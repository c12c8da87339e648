#pragma once
// Hands the data folder's files to lasting storage after a save. On a desktop a save is on the
// disk once it returns (the store flushes the file and its folder), so there is nothing left to
// do; in the browser the data folder lives in the page's memory and each call copies what changed
// to the page's IndexedDB (saved_files_web.js, which also fills the folder before main runs).
// Call it after every save that put a file in place or removed one.

extern "C" void millrace_sync_saved_files(void);

namespace Engine {

inline void SyncSavedFiles() { millrace_sync_saved_files(); }

}  // namespace Engine
