// The game's data folder in a page. Saved progress and analytics are written
// under /data/cranetruck exactly as on the desktop (temporary file, then a
// rename); /data is kept in the page's IndexedDB. It is read back before the
// game starts, and copied out after every completed write
// (DataDirectory::Persist calls Module.persistData) and when the page is
// hidden or closed. Each copy is one IndexedDB transaction of whole files.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('saved-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('Saved progress could not be read from browser storage: ' + err);
    removeRunDependency('saved-data');
  });
});

(function () {
  var busy = false;
  var again = false;
  var loaded = false;
  Module['persistData'] = function () {
    if (!loaded) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('Saved progress could not be written to browser storage: ' + err);
      if (Module['onDataPersisted']) Module['onDataPersisted'](!err);
      if (again) {
        again = false;
        Module['persistData']();
      }
    });
  };
  // Nothing is copied out before the saved copy was read in (that would
  // replace it with an empty folder).
  Module['preRun'].push(function () {
    addOnInit(function () { loaded = true; });
  });
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['persistData']();
    });
    window.addEventListener('pagehide', function () { Module['persistData'](); });
  }
})();
