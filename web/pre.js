// Runs in the page before the program starts (linked with --pre-js).
//
// The data folder (preference store, logs, analytics) is /data, an IndexedDB file system: its
// files are read back from IndexedDB before main() runs, and written to it after every saved
// batch of the preference store (it calls Module.persistData) and when the page is hidden or
// closed. A tab killed between a save and the end of that copy loses that save.
Module['arguments'] = Module['arguments'] || ['play', '--data-dir', '/data'];
// index.html?echo: the game's console in the browser's console too (tests, bug reports).
if (typeof location != 'undefined' && /[?&]echo(&|=|$)/.test(location.search))
  Module['arguments'].push('--echo');

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (err) {
    if (err) console.error('cityhaul: cannot read the saved data (' + err + '); starting afresh');
    removeRunDependency('data-folder');
  });
});

(function () {
  var copying = false, again = false;
  // One copy at a time; a request during a copy runs one more when it ends.
  Module['persistData'] = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('cityhaul: the data folder was not saved to the browser (' + err + ')');
      else if (Module['onPersisted']) Module['onPersisted']();
      if (again) {
        again = false;
        Module['persistData']();
      }
    });
  };
  if (typeof document != 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['persistData']();
    });
    window.addEventListener('pagehide', function () { Module['persistData'](); });
  }
})();
