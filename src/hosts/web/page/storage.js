// The data files: loaded from IndexedDB before the program starts, stored again once a file of
// theirs is closed after writing (a save ends so), one store at a time; and the lock that keeps a
// second tab of the page from playing on the same files.
(function (page) {
  'use strict';
  const DataDirectory = '/zickzack/daten';
  const LockName = 'zickzack-daten';
  const byId = page.byId;

  let storing = false, storeAgain = false, storeDue = false;
  // Whether this tab still holds the files; without the election it keeps them while it is open.
  let holdsTheFiles = () => true;
  Module.zzStores = 0;
  Module.zzStorePending = () => storing || storeAgain || storeDue;
  function store() {
    storeDue = false;
    if (keptFromStoring()) return;
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, error => {
      storing = false;
      tellStored(error);
      Module.zzStores++;
      if (storeAgain) { storeAgain = false; store(); }
    });
  }
  // A store the browser refuses (its quota reached, a private window) is told on the page: the
  // change would be gone after a reload.
  function tellStored(error) {
    if (!error) { byId('store-failed').hidden = true; return; }
    console.error('ZickZack: die Daten ließen sich nicht speichern', error);
    tellNotStored('Die Daten (Bestenliste, Einstellungen) ließen sich nicht speichern: der Browser ' +
      'verweigert den Speicher (' + ((error && error.name) || error) + '). Die letzten Änderungen sind ' +
      'nach dem Neuladen der Seite verloren.');
  }
  // Another tab took the files while this one was frozen or put away: it plays on what is stored,
  // and this tab's copy would overwrite its saves.
  function tellTakenOver() {
    tellNotStored('ZickZack spielt jetzt in einem anderen Fenster dieser Seite mit den gespeicherten Daten. ' +
      'Was sich hier noch ändert (Bestenliste, Einstellungen), wird nicht mehr gespeichert: laden Sie ' +
      'die Seite neu, um hier weiterzuspielen.');
  }
  function keptFromStoring() {
    if (holdsTheFiles()) return false;
    tellTakenOver();
    return true;
  }
  // The program's fsync after a save stores the files too, past FS.syncfs: held back the same way.
  function storeOnlyWhileHolding() {
    const syncfs = IDBFS.syncfs;
    IDBFS.syncfs = (mount, populate, done) => {
      if (!populate && keptFromStoring()) done(null);
      else syncfs(mount, populate, done);
    };
  }
  function tellNotStored(text) {
    const told = byId('store-failed');
    told.textContent = text;
    told.hidden = false;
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
    const waitForTheOther = () => { page.loaded(); byId('waiting').hidden = false; };
    if (navigator.locks) return lockByWebLocks(load, waitForTheOther);
    // No Web Locks outside a secure context (https or 127.0.0.1): the tabs elect one among them.
    if (typeof BroadcastChannel === 'function') return lockByElection(load, waitForTheOther);
    load();
  }
  function lockByWebLocks(start, waitForTheOther) {
    navigator.locks.request(LockName, { ifAvailable: true }, lock => {
      if (lock) { start(); return new Promise(() => {}); }
      waitForTheOther();
      navigator.locks.request(LockName, () => { start(); return new Promise(() => {}); });
    });
  }
  // The tabs of the page talk over a channel of their own. One that wants the files claims them and
  // has them unless, within a short while, a tab answers that it holds them or claims them too with
  // a lower number. The holder answers every claim and says when it lets go (the page closed or put
  // away); a tab that waits claims again then, and now and then besides, in case the holder died
  // silently. A holder the browser froze answers nothing, and another tab takes the files: the tab
  // that takes them writes its number into localStorage, which the tabs share at once, and a tab
  // stores only while the number there is its own.
  function lockByElection(start, waitForTheOther) {
    const ClaimMs = 300, AgainMs = 2000;
    const HolderKey = LockName + '-halter';
    const channel = new BroadcastChannel(LockName);
    const number = Math.random();
    let state = 'claiming', outdone = false, again = 0;
    const holds = () => state === 'holding' && localStorage.getItem(HolderKey) === String(number);
    holdsTheFiles = holds;
    const claim = () => {
      state = 'claiming';
      outdone = false;
      channel.postMessage({ kind: 'claim', number: number });
      setTimeout(decide, ClaimMs);
    };
    const decide = () => {
      if (state !== 'claiming') return;
      if (outdone) {
        waitForTheOther();
        state = 'waiting';
        again = setTimeout(claim, AgainMs);
        return;
      }
      state = 'holding';
      localStorage.setItem(HolderKey, String(number));
      start();
    };
    channel.onmessage = event => {
      const message = event.data;
      if (message.kind === 'claim') {
        if (holds()) channel.postMessage({ kind: 'held' });
        else if (state === 'claiming' && message.number < number) outdone = true;
        else if (state === 'claiming') channel.postMessage({ kind: 'claim', number: number });
      } else if (message.kind === 'held') {
        if (state === 'claiming') outdone = true;
      } else if (message.kind === 'released' && state === 'waiting') {
        clearTimeout(again);
        claim();
      }
    };
    // Put into the back/forward cache, the tab lets go as a closed one does; shown again, it holds
    // on where no other tab took the files meanwhile (what is stored is then what it left).
    addEventListener('pagehide', () => {
      if (state !== 'holding') return;
      state = 'released';
      channel.postMessage({ kind: 'released' });
    });
    addEventListener('pageshow', event => {
      if (!event.persisted || state !== 'released') return;
      state = 'holding';
      if (!holds()) tellTakenOver();
    });
    claim();
  }

  Module.preRun = (Module.preRun || []).concat([() => {
    FS.mkdirTree(DataDirectory);
    storeOnlyWhileHolding();
    FS.mount(IDBFS, {}, DataDirectory);
    storeAfterWriting();
    addRunDependency('zickzack-daten');
    loadWhenAlone();
  }]);
})(ZickZack);
