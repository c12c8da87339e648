// On a desktop a save is already on the disk when it returns: see saved_files_sync.h.

#include "engine/prefs/saved_files_sync.h"

extern "C" void millrace_sync_saved_files(void) {}
