// The data files: loaded from IndexedDB before the program starts, stored again once a file of
// theirs is closed after writing (a save ends so), one store at a time; and the lock that keeps a
// second tab of the page from playing on the same files.
(function (page) {
  'use strict';
  const DataDirectory = '/zickzack/daten';
  const byId = page.byId;

  let storing = false, storeAgain = false, storeDue = false;
  Module.zzStores = 0;
  Module.zzStorePending = () => storing || storeAgain || storeDue;
  function store() {
    storeDue = false;
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, error => {
      storing = false;
      if (error) console.error('ZickZack: die Daten ließen sich nicht speichern', error);
      Module.zzStores++;
      if (storeAgain) { storeAgain = false; store(); }
    });
  }
  function storeAfterWriting() {
    const close = FS.close;
    FS.close = stream => {
      const written = stream.path && stream.path.startsWith(DataDirectory + '/') && (stream.flags & 3) !== 0;
      close(stream);
      // The save's rename follows at once, before the program next sleeps.
      if (written && !storeDue) { storeDue = true; setTimeout(store, 0); }
    };
  }
  function load() {
    storing = true;
    FS.syncfs(true, error => {
      if (error) console.error('ZickZack: die Daten ließen sich nicht laden', error);
      storing = false;
      byId('waiting').hidden = true;
      removeRunDependency('zickzack-daten');
    });
  }

  // One page at a time plays on the stored files: another tab would store its own older copy over
  // this one's saves. A second page waits until the first is closed, then loads what it left.
  function loadWhenAlone() {
    if (!navigator.locks) return load();  // no locks outside a secure context (https or 127.0.0.1)
    navigator.locks.request('zickzack-daten', { ifAvailable: true }, lock => {
      if (lock) { load(); return new Promise(() => {}); }
      byId('waiting').hidden = false;
      navigator.locks.request('zickzack-daten', () => { load(); return new Promise(() => {}); });
    });
  }

  Module.preRun = (Module.preRun || []).concat([() => {
    FS.mkdirTree(DataDirectory);
    FS.mount(IDBFS, {}, DataDirectory);
    storeAfterWriting();
    addRunDependency('zickzack-daten');
    loadWhenAlone();
  }]);
})(ZickZack);
