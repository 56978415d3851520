// The page's side of the web host: the canvas, the keys, the pointer and the pad go into a queue the
// program takes from whenever it looks; a program asleep is woken by them. The data files live in
// the browser's IndexedDB and are stored there after every save.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  const DataDirectory = '/zickzack/daten';
  const PlayedRecording = '/tmp/zickzack.zzrec';
  const WatchedRecording = '/tmp/angesehen.zzrec';
  const Width = 720, Height = 400, ShownHeight = 540;  // the picture, and its height at 4:3
  const byId = id => document.getElementById(id);
  const canvas = byId('screen');
  const context = canvas.getContext('2d', { alpha: false });
  Module.canvas = canvas;
  Module.print = text => console.log(text);
  Module.printErr = text => console.error(text);

  // Input for the program, and the program's sleep.
  const inputs = [];
  let wake = null;
  let lastYield = 0;
  const channel = new MessageChannel();
  let afterMessage = null;
  channel.port1.onmessage = () => { const then = afterMessage; afterMessage = null; if (then) then(); };
  function queue(kind, numbers, code) {
    inputs.push({ kind: kind, numbers: numbers, code: code });
    if (wake) wake();
  }
  Module.zzNextInput = () => inputs.shift();
  Module.zzReplayWaiting = false;
  Module.zzYieldDue = () => performance.now() - lastYield >= 16;
  // The timer is set from a message, not from the timer that woke the program: timers set from timers
  // are held back to 4 ms after a few in a row, which would cost a sleep its precision.
  Module.zzSleeps = 0;  // how often the program has handed the tab back
  Module.zzWait = ms => new Promise(resolve => {
    ++Module.zzSleeps;
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      wake = null;
      afterMessage = null;
      lastYield = performance.now();
      resolve();
    };
    wake = done;
    afterMessage = ms === 0 || inputs.length ? done : () => { if (ms > 0) timer = setTimeout(done, ms); };
    channel.port2.postMessage(0);
  });

  // The picture.
  Module.zzPutLines = (bytes, first, count) => {
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, count * Width * 4);
    context.putImageData(new ImageData(pixels, Width, count), 0, first);
    if (Module.zzPictureShown) Module.zzPictureShown();  // whoever watches the pictures come (a benchmark)
  };
  Module.zzSystemPointer = shown => { canvas.style.cursor = shown ? 'default' : 'none'; };
  // The largest whole factor of 720 x 540 that fits, counted in the screen's own pixels (a page
  // zoomed or a screen of dense pixels has several to the page's pixel), or as large as fits at 4:3.
  function fit() {
    const stage = byId('stage');
    const density = window.devicePixelRatio || 1;
    const width = stage.clientWidth * density, height = stage.clientHeight * density;
    const factor = Math.floor(Math.min(width / Width, height / ShownHeight));
    let shownWidth = Width * factor, shownHeight = ShownHeight * factor;
    if (factor < 1) {
      shownWidth = Math.max(1, Math.min(width, height * 4 / 3));
      shownHeight = shownWidth * 3 / 4;
    }
    canvas.style.width = shownWidth / density + 'px';
    canvas.style.height = shownHeight / density + 'px';
  }
  // The stage is what is left beside the controls, which wrap as the page narrows.
  new ResizeObserver(fit).observe(byId('stage'));
  addEventListener('resize', fit);  // a zoom changes the density alone
  fit();

  // What the canvas shows, as the program last drew it: for the page's tests and whoever looks closer.
  Module.zzShownScreen = () => {
    const at = Module._zz_shown_screen();
    const bytes = HEAPU8.slice(at, at + 4010);
    const view = new DataView(bytes.buffer);
    return {
      cells: Array.from(bytes.subarray(0, 4000)), pointerCell: view.getInt32(4000, true), blinkOn: bytes[4004],
      cursorShown: bytes[4005], cursorColumn: bytes[4006], cursorRow: bytes[4007],
      cursorStart: bytes[4008], cursorEnd: bytes[4009],
    };
  };

  // Keys: by their place (KeyboardEvent.code), with the modifiers and the character typed. The page
  // keeps the keys from the browser, except Ctrl and Meta with a key, which are the browser's.
  let leftAlt = false;
  addEventListener('keydown', event => {
    if (event.code === 'AltLeft') leftAlt = true;
    if (event.code === 'Enter' && leftAlt) {
      event.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
      return;
    }
    // A touch screen's keyboard sends its characters as input to the field instead (see below).
    if (!event.code || event.key === 'Unidentified' || event.key === 'Process') return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const modifiers = (event.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (leftAlt ? 4 : 0) |
                      (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0);
    const characters = Array.from(event.key);
    const typed = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    if (!ctrl && !event.metaKey) event.preventDefault();
    queue(1, [modifiers, typed, 0, 0, 0], event.code);
  });
  addEventListener('keyup', event => {
    if (event.code === 'AltLeft') leftAlt = false;
    if (!event.code || event.key === 'Unidentified' || event.key === 'Process') return;
    queue(2, [0, 0, 0, 0, 0], event.code);
  });
  addEventListener('blur', () => { leftAlt = false; });

  // The pointer, a finger or a pen: its pixel of the picture and the buttons held (a touch holds the
  // left one).
  function pointer(event, buttons) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * Width / box.width;
    const y = (event.clientY - box.top) * Height / box.height;
    const over = x >= 0 && y >= 0 && x < Width && y < Height;
    const clamp = (v, high) => Math.max(0, Math.min(high - 1, Math.floor(v)));
    queue(3, [clamp(x, Width), clamp(y, Height), buttons, over ? 1 : 0, 0], '');
  }
  canvas.addEventListener('pointerdown', event => {
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    pointer(event, event.pointerType === 'mouse' ? event.buttons : 1);
  });
  canvas.addEventListener('pointermove', event => pointer(event, event.pointerType === 'mouse' ? event.buttons : 1));
  canvas.addEventListener('pointerup', event => pointer(event, event.pointerType === 'mouse' ? event.buttons : 0));
  canvas.addEventListener('pointercancel', event => pointer(event, 0));
  canvas.addEventListener('pointerleave', event => { if (event.buttons === 0) pointer(event, 0); });
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  // The pad under the canvas presses the keys it shows.
  for (const button of document.querySelectorAll('button[data-code]')) {
    const typed = button.dataset.text ? button.dataset.text.codePointAt(0) : 0;
    let down = false;
    const release = () => { if (down) queue(2, [0, 0, 0, 0, 0], button.dataset.code); down = false; };
    button.addEventListener('pointerdown', event => {
      event.preventDefault();
      down = true;
      queue(1, [0, typed, 0, 0, 0], button.dataset.code);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointerleave', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', event => event.preventDefault());
  }

  // A touch screen's own keyboard, for the names and numbers the settings ask for: it types into a
  // hidden field, whose text goes to the program as typed characters, without keys.
  const typing = byId('typing');
  byId('keyboard').addEventListener('click', () => typing.focus());
  typing.addEventListener('input', event => {
    if (event.inputType === 'deleteContentBackward') {
      queue(1, [0, 0, 0, 0, 0], 'Backspace');
      queue(2, [0, 0, 0, 0, 0], 'Backspace');
    } else if (event.data) {
      for (const character of event.data) queue(4, [character.codePointAt(0), 0, 0, 0, 0], '');
    }
    typing.value = '';
  });

  // The end of a session, and the start of the next.
  let startNext = null;
  Module.zzEndAndWait = text => new Promise(resolve => {
    byId('end-text').textContent = text;
    byId('end').hidden = false;
    startNext = kind => { byId('end').hidden = true; startNext = null; resolve(kind); };
    if (Module.zzReplayWaiting) startNext(1);
  });
  byId('again').addEventListener('click', () => { if (startNext) startNext(0); });

  // Recordings: the session played last, to download; one chosen or dropped on the page, to watch.
  byId('download').addEventListener('click', () => {
    let bytes;
    try { bytes = FS.readFile(PlayedRecording); } catch (e) { return; }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'zickzack.zzrec';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  Module.zzReplaySpeed = () => parseInt(byId('replay-speed').value, 10) || 1;
  function watch(file) {
    if (!file) return;
    file.arrayBuffer().then(buffer => {
      FS.writeFile(WatchedRecording, new Uint8Array(buffer));
      Module.zzReplayWaiting = true;
      if (startNext) startNext(1);
      else if (wake) wake();
    });
  }
  byId('replay-file').addEventListener('change', event => { watch(event.target.files[0]); event.target.value = ''; });
  addEventListener('dragover', event => { event.preventDefault(); document.body.classList.add('dropping'); });
  addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer.files.length) watch(event.dataTransfer.files[0]);
  });

  // The data files: loaded from IndexedDB before the program starts, stored again once a file of
  // theirs is closed after writing (a save ends so), one store at a time.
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
  Module.preRun = (Module.preRun || []).concat([() => {
    FS.mkdirTree(DataDirectory);
    FS.mount(IDBFS, {}, DataDirectory);
    const close = FS.close;
    FS.close = stream => {
      const written = stream.path && stream.path.startsWith(DataDirectory + '/') && (stream.flags & 3) !== 0;
      close(stream);
      // The save's rename follows at once, before the program next sleeps.
      if (written && !storeDue) { storeDue = true; setTimeout(store, 0); }
    };
    addRunDependency('zickzack-daten');
    const load = () => {
      storing = true;
      FS.syncfs(true, error => {
        if (error) console.error('ZickZack: die Daten ließen sich nicht laden', error);
        storing = false;
        byId('waiting').hidden = true;
        removeRunDependency('zickzack-daten');
      });
    };
    // One page at a time plays on the stored files: another tab would store its own older copy over
    // this one's saves. A second page waits until the first is closed, then loads what it left.
    if (!navigator.locks) return load();  // no locks outside a secure context (https or 127.0.0.1)
    navigator.locks.request('zickzack-daten', { ifAvailable: true }, lock => {
      if (lock) { load(); return new Promise(() => {}); }
      byId('waiting').hidden = false;
      navigator.locks.request('zickzack-daten', () => { load(); return new Promise(() => {}); });
    });
  }]);
})();
