// The data folder in the browser. Its files live in the page's memory (an IDBFS mount) and are
// kept between visits in the page's IndexedDB. Before main() runs the folder is filled from
// IndexedDB, so the first read of the preference store sees what the last visit saved.
//
// After each save (SyncSavedFiles) the files that changed go to IndexedDB in one transaction,
// built at once from the files as they are at that moment. Saves finish before they call here,
// so the transaction holds a whole file, old or new, and IndexedDB commits it whole or not at all.
//
// IndexedDB cannot be trusted to finish a transaction the page starts while it unloads (a reload
// right after a save loses it now and then), so each flush also writes the changed files that
// are small into a journal in localStorage, which the browser keeps synchronously. The journal
// is dropped once IndexedDB has committed them; a start that finds one lays its files over what
// IndexedDB gave, then hands them to IndexedDB.

mergeInto(LibraryManager.library, {
  $SavedFiles__deps: ['$FS', '$IDBFS', '$ENV'],
  $SavedFiles__postset: 'addOnPreRun(SavedFiles.mount);',
  $SavedFiles: {
    FOLDER: '/millrace',
    JOURNAL_KEY: 'millrace-saved-files-journal',
    // Files larger than this stay out of the journal; the whole journal stays under twice as
    // many characters (localStorage holds about 5 million per page origin).
    JOURNAL_FILE_BYTES: 256 * 1024,
    JOURNAL_TOTAL_BYTES: 1024 * 1024,
    // What IndexedDB holds or has been asked to hold, by path: {node, timestamp, size} for a
    // file, {dir: true} for a folder. Null while unknown: the next flush then rewrites it all.
    stored: null,
    // Files handed to a transaction that has not committed yet, by path: {flush, entry}.
    unconfirmed: {},
    flushCount: 0,
    available: false,
    db: null,

    mount: function() {
      FS.mkdirTree(SavedFiles.FOLDER);
      ENV['MILLRACE_DATA_DIR'] = SavedFiles.FOLDER;
      var mount = FS.mount(IDBFS, {}, SavedFiles.FOLDER);
      addRunDependency('millrace-saved-files');
      var loaded = function() {
        SavedFiles.replayJournal();
        removeRunDependency('millrace-saved-files');
      };
      IDBFS.getDB(SavedFiles.FOLDER, function(err, db) {
        if (err) {
          console.warn('millrace: the browser keeps no saved values for this page (' + err + '); they last until it closes');
          return loaded();
        }
        SavedFiles.db = db;
        IDBFS.syncfs(mount.mount, true, function(err) {
          if (err) console.error('millrace: some saved files could not be read back from the browser (' + err + ')');
          SavedFiles.available = true;
          SavedFiles.stored = err ? null : SavedFiles.walk();
          loaded();
        });
      });
      var hidden = function() { SavedFiles.flush(); };
      document.addEventListener('visibilitychange', function() { if (document.visibilityState === 'hidden') hidden(); });
      window.addEventListener('pagehide', hidden);
    },

    // Every folder and file below the mount, by path: {node, timestamp, size} or {dir: true}.
    walk: function() {
      var found = {};
      var todo = [SavedFiles.FOLDER];
      while (todo.length) {
        var dir = todo.pop();
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          var node = FS.lookupPath(path).node;
          if (FS.isDir(node.mode)) {
            found[path] = { dir: true };
            todo.push(path);
          } else if (FS.isFile(node.mode)) {
            found[path] = { node: node, timestamp: node.timestamp, size: node.usedBytes };
          }
        });
      }
      return found;
    },

    same: function(a, b) {
      if (!a || !b) return false;
      if (a.dir || b.dir) return !!a.dir && !!b.dir;
      return a.node === b.node && a.timestamp === b.timestamp && a.size === b.size;
    },

    // The record IDBFS keeps for a path (its own layout, so that its loader reads it back).
    record: function(path) {
      var node = FS.lookupPath(path).node;
      if (FS.isDir(node.mode)) return { timestamp: new Date(node.timestamp), mode: node.mode };
      var bytes = node.contents ? new Uint8Array(node.contents.subarray(0, node.usedBytes)) : new Uint8Array(0);
      return { timestamp: new Date(node.timestamp), mode: node.mode, contents: bytes };
    },

    flush: function() {
      if (!SavedFiles.available) return;
      var now = SavedFiles.walk();
      var previous = SavedFiles.stored;
      var puts = [];
      var removals = [];
      Object.keys(now).forEach(function(path) {
        if (!previous || !SavedFiles.same(previous[path], now[path])) puts.push(path);
      });
      if (previous) Object.keys(previous).forEach(function(path) { if (!now[path]) removals.push(path); });
      if (!puts.length && !removals.length) return;

      var flush = ++SavedFiles.flushCount;
      var records = {};
      puts.sort().forEach(function(path) { records[path] = SavedFiles.record(path); });
      removals.forEach(function(path) { delete SavedFiles.unconfirmed[path]; });
      puts.forEach(function(path) { SavedFiles.unconfirmed[path] = { flush: flush, entry: records[path] }; });
      SavedFiles.writeJournal();
      SavedFiles.stored = now;

      var failed = function(what) {
        console.error('millrace: saved files could not be written to the browser\'s storage (' + what + '); the next save tries again');
        SavedFiles.stored = null;
      };
      try {
        var transaction = SavedFiles.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        // Unknown contents are replaced whole, so that nothing removed here comes back.
        if (!previous) store.clear();
        puts.sort().forEach(function(path) { store.put(records[path], path); });
        removals.sort().reverse().forEach(function(path) { store.delete(path); });
        transaction.oncomplete = function() { SavedFiles.confirm(flush); };
        transaction.onabort = function() { failed(transaction.error || 'the transaction was aborted'); };
        if (transaction.commit) transaction.commit();
      } catch (e) {
        failed(e);
      }
    },

    confirm: function(flush) {
      Object.keys(SavedFiles.unconfirmed).forEach(function(path) {
        if (SavedFiles.unconfirmed[path].flush <= flush) delete SavedFiles.unconfirmed[path];
      });
      SavedFiles.writeJournal();
    },

    writeJournal: function() {
      var files = {};
      var total = 0;
      Object.keys(SavedFiles.unconfirmed).sort().forEach(function(path) {
        var entry = SavedFiles.unconfirmed[path].entry;
        if (!entry.contents) return;
        if (entry.contents.length > SavedFiles.JOURNAL_FILE_BYTES || total + entry.contents.length > SavedFiles.JOURNAL_TOTAL_BYTES) return;
        total += entry.contents.length;
        var text = '';
        for (var i = 0; i < entry.contents.length; i += 8192)
          text += String.fromCharCode.apply(null, entry.contents.subarray(i, i + 8192));
        files[path] = { mode: entry.mode, timestamp: entry.timestamp.getTime(), bytes: text };
      });
      try {
        if (Object.keys(files).length) localStorage.setItem(SavedFiles.JOURNAL_KEY, JSON.stringify(files));
        else localStorage.removeItem(SavedFiles.JOURNAL_KEY);
      } catch (e) {
        // Over the quota, or no localStorage: IndexedDB alone keeps the files, and no older
        // journal may stay to be laid over them at the next start.
        try { localStorage.removeItem(SavedFiles.JOURNAL_KEY); } catch (e2) { /* no localStorage */ }
      }
    },

    replayJournal: function() {
      var text = null;
      try { text = localStorage.getItem(SavedFiles.JOURNAL_KEY); } catch (e) { return; }
      if (!text) return;
      var files;
      try {
        files = JSON.parse(text);
      } catch (e) {
        console.error('millrace: the journal of unsaved files is damaged and was dropped (' + e + ')');
        localStorage.removeItem(SavedFiles.JOURNAL_KEY);
        return;
      }
      Object.keys(files).forEach(function(path) {
        if (path.indexOf(SavedFiles.FOLDER + '/') !== 0 || path.indexOf('/../') >= 0) return;
        var file = files[path];
        var bytes = new Uint8Array(file.bytes.length);
        for (var i = 0; i < bytes.length; ++i) bytes[i] = file.bytes.charCodeAt(i);
        try {
          FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
          FS.writeFile(path, bytes);
          FS.utime(path, file.timestamp, file.timestamp);
        } catch (e) {
          console.error('millrace: a journalled file could not be put back: ' + path + ' (' + e + ')');
        }
      });
      SavedFiles.flush();
    },
  },

  millrace_sync_saved_files__deps: ['$SavedFiles'],
  millrace_sync_saved_files__sig: 'v',
  millrace_sync_saved_files: function() {
    SavedFiles.flush();
  },
});
