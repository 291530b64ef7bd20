// The game's data folder in a page, and the one tab that plays it.
//
// Saved progress and analytics are written under /data/cranetruck exactly as
// on the desktop (temporary file, then a rename); /data is kept in the page's
// IndexedDB. It is read back before the game starts, and copied out after
// every completed write (DataDirectory::Persist calls Module.persistData),
// when the page is hidden and when it is closed. Each copy is one IndexedDB
// transaction of whole files.
//
// One tab plays at a time, so two tabs never write over each other's
// progress. The playing tab holds the "cranetruck-play" lock
// (navigator.locks); a second tab does not start its game but tells the page
// (Module.onPlayingElsewhere), which offers to play there instead. Taking
// over asks the playing tab (a BroadcastChannel message) to end its game: it
// saves as closing the game does, copies its data out and lets the lock go,
// and only then does the new tab read the saved data and start. A tab that
// does not answer within a few seconds (frozen, hung) has the lock taken from
// it and writes nothing more. Where a page has no locks (an address that is
// neither https nor localhost) the same messages ask whether another tab
// plays. A tab that stopped says so (Module.onPlayingElsewhere again).
//
// Without IndexedDB, or with storage refused (private browsing, site data
// blocked, the disk full), the data folder lives in memory: the game plays,
// and the page is told once that progress will not be kept
// (Module.onStorageUnavailable).
(function () {
  var inPage = typeof window !== 'undefined';
  var lockName = 'cranetruck-play';
  var takeOverWait = 5000;   // ms a playing tab has to hand over
  var askWait = 400;         // ms to wait for an answer without locks
  var openWait = 8000;       // ms IndexedDB may take to open

  var storage = 'pending';   // 'idb', 'memory'
  var loaded = false;        // the saved copy was read in (or there is none)
  var playing = false;       // this tab holds the game
  var stopped = false;       // another tab took it: nothing more is written
  var onGranted = null;      // starts the game once this tab holds it
  var releaseLock = null;
  var locks = inPage && navigator.locks && typeof navigator.locks.request === 'function' ? navigator.locks : null;
  var channel = inPage && typeof BroadcastChannel === 'function' ? new BroadcastChannel('cranetruck') : null;

  function page(hook, arg) {
    if (Module[hook]) Module[hook](arg);
  }

  function storageUnavailable(why) {
    if (storage === 'memory') return;
    storage = 'memory';
    console.warn('Progress will not be kept: ' + why);
    page('onStorageUnavailable', why);
  }

  // ---- Copying the data folder out ----
  var busy = false;
  var again = false;
  var waiting = [];  // callbacks for the next copy to start
  function persist(callback) {
    if (callback) waiting.push(callback);
    if (!loaded || storage !== 'idb' || stopped) {
      var done = waiting;
      waiting = [];
      done.forEach(function (cb) { cb(false); });
      return;
    }
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    var callbacks = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) storageUnavailable('the browser refused to store it (' + err + ')');
      callbacks.forEach(function (cb) { cb(!err); });
      page('onDataPersisted', !err);
      if (again || waiting.length) {
        again = false;
        persist();
      }
    });
  }
  Module['persistData'] = function (callback) { persist(callback); };

  // ---- Reading it in, once this tab holds the game ----
  function indexedDbPresent() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (e) {
      return false;  // the getter itself refused (a sandboxed page)
    }
  }

  function readSaved(done) {
    ENV['XDG_DATA_HOME'] = '/data';
    FS.mkdir('/data');
    if (!indexedDbPresent()) {
      storageUnavailable('this browser gives the page no storage (IndexedDB)');
      loaded = true;
      return done();
    }
    FS.mount(IDBFS, {}, '/data');
    var finished = false;
    function finish(err) {
      if (finished) return;
      finished = true;
      if (err) storageUnavailable('the browser refused the page its storage (' + err + ')');
      else storage = 'idb';
      loaded = true;
      done();
    }
    var timer = setTimeout(function () { finish('IndexedDB did not open'); }, openWait);
    try {
      FS.syncfs(true, function (err) {
        clearTimeout(timer);
        finish(err);
      });
    } catch (e) {
      clearTimeout(timer);
      finish(e);
    }
  }

  // ---- One tab plays ----
  function hold() {
    playing = true;
    if (onGranted) {
      var start = onGranted;
      onGranted = null;
      start();
    }
    return new Promise(function (resolve) { releaseLock = resolve; });
  }

  // The page says this tab stopped, and offers to play here again.
  function tellStopped() {
    page('onPlayingElsewhere', { stopped: true, playHere: function () { location.reload(); } });
  }

  // The lock was taken from this tab (it did not answer in time): nothing
  // more of it is written.
  function lost() {
    if (stopped) return;
    stopped = true;
    playing = false;
    tellStopped();
    if (Module['_cranetruck_end']) Module['_cranetruck_end']();
  }

  // Asked by another tab: end the game here (it saves as closing the game
  // does), copy the data out, then let the lock go.
  var handingOver = false;
  function handOver() {
    if (!playing || stopped || handingOver) return;
    handingOver = true;
    tellStopped();
    if (Module['_cranetruck_end']) Module['_cranetruck_end']();
    persist(function () {
      stopped = true;
      playing = false;
      if (releaseLock) releaseLock();
      if (channel) channel.postMessage('released');
    });
  }

  if (channel) {
    channel.onmessage = function (e) {
      if (e.data === 'who-plays' && playing && !stopped) channel.postMessage('playing');
      if (e.data === 'take-over') handOver();
    };
  }

  // Without locks: asks the other tabs whether one plays.
  function ask(answer) {
    if (!channel) return answer(false);
    var heard = false;
    function listen(e) { if (e.data === 'playing') heard = true; }
    channel.addEventListener('message', listen);
    channel.postMessage('who-plays');
    setTimeout(function () {
      channel.removeEventListener('message', listen);
      answer(heard);
    }, askWait);
  }

  function takeOver() {
    if (channel) channel.postMessage('take-over');
    if (locks) {
      var granted = false;
      var take = function (lock) {
        if (granted || !lock) return undefined;
        granted = true;
        return hold();
      };
      locks.request(lockName, take).catch(lost);
      setTimeout(function () {
        if (!granted) locks.request(lockName, { steal: true }, take).catch(lost);
      }, takeOverWait);
      return;
    }
    if (!channel) return hold();
    var done = false;
    function listen(e) {
      if (e.data !== 'released' || done) return;
      done = true;
      channel.removeEventListener('message', listen);
      hold();
    }
    channel.addEventListener('message', listen);
    setTimeout(function () {
      if (done) return;
      done = true;
      channel.removeEventListener('message', listen);
      hold();
    }, takeOverWait);
  }

  function busyElsewhere() {
    page('onPlayingElsewhere', { stopped: false, playHere: takeOver });
  }

  // Asked at once, while the game downloads; the game starts (preRun) only
  // once this tab holds it.
  if (inPage) {
    if (locks) {
      // Asked twice: the page this one replaces (a reload) may still be
      // letting its lock go.
      var claim = function (last) {
        locks.request(lockName, { ifAvailable: true }, function (lock) {
          if (lock) return hold();
          if (last) busyElsewhere();
          else setTimeout(function () { claim(true); }, askWait);
          return undefined;
        }).catch(lost);
      };
      claim(false);
    } else {
      ask(function (someonePlays) {
        if (someonePlays) busyElsewhere();
        else hold();
      });
    }
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('saved-data');
    // A tab that handed the game over before it started never starts it.
    var start = function () {
      readSaved(function () {
        if (!stopped && !handingOver) removeRunDependency('saved-data');
      });
    };
    if (!inPage || playing) start();
    else onGranted = start;
  });

  if (inPage) {
    window.addEventListener('pagehide', function () { persist(); });
  }
})();
