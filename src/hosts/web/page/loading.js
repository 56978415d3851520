// The page's start: a line that says the game loads until it runs, a German message that says
// what went wrong where it cannot run (its files missing, broken or opened from the disk), and the
// worker that keeps the page for offline play.
(function (page) {
  'use strict';
  const loading = page.byId('loading');
  page.loaded = () => { loading.hidden = true; };
  // What the player sees when the program cannot start, or ends with an error it cannot show itself.
  page.tellFailure = text => {
    page.loaded();
    const told = page.byId('load-failed');
    told.textContent = text;
    told.hidden = false;
  };
  const fromTheDisk = () => page.tellFailure(
    'Von der Festplatte (file://) lädt der Browser zickzack.wasm nicht. Die drei Dateien der Seite brauchen ' +
    'einen Webserver, etwa »python3 -m http.server« in ihrem Verzeichnis, und dann die Adresse ' +
    'http://127.0.0.1:8000/.');
  const notLoaded = reason => location.protocol === 'file:' ? fromTheDisk() : page.tellFailure(
    'ZickZack ließ sich nicht laden: zickzack.wasm fehlt auf dem Server oder ist beschädigt (' + reason + '). ' +
    'Laden Sie die Seite neu; hilft das nicht, gehören index.html, zickzack.js und zickzack.wasm nicht ' +
    'zusammen oder eine von ihnen fehlt.');
  Module.onRuntimeInitialized = page.loaded;
  Module.onAbort = what => {
    const reason = String(what || '').replace(/^Aborted\((.*)\)$/, '$1');
    if (!Module.calledRun) return notLoaded(reason);
    page.tellFailure('ZickZack ist mit einem Fehler abgebrochen (' + reason + '). Laden Sie die Seite neu, um ' +
                     'weiterzuspielen.');
  };
  // A fetch of the .wasm that fails may end in a promise nobody waits for, not in an abort.
  addEventListener('unhandledrejection', event => { if (!Module.calledRun) notLoaded(String(event.reason)); });
  if (location.protocol === 'file:') fromTheDisk();
  // Once loaded, the page is kept for play without the network (only where the browser lets a
  // page keep itself: https, or 127.0.0.1).
  if (navigator.serviceWorker && window.isSecureContext) {
    addEventListener('load', () => navigator.serviceWorker.register('offline_worker.js').catch(error =>
      console.warn('ZickZack: ohne Netz spielbar wird die Seite hier nicht', error)));
  }
})(ZickZack);
