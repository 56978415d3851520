// The page's side of the web host, in scripts that share the object ZickZack: the input queue and
// the program's sleep (here), the page's loading, the picture and its layout, the input devices, the
// storage and the tab lock, and the recordings. The program takes the queued input whenever it
// looks, and a program asleep is woken by it.
var Module = typeof Module !== 'undefined' ? Module : {};
var ZickZack = {
  // What the program and this script hand each other (hosts/web/page_bridge.h holds its side to it).
  Bridge: {
    // The kinds of input queued, each with its numbers and a key's name.
    Input: { KeyDown: 1, KeyUp: 2, Pointer: 3, Text: 4, CanvasResized: 5 },
    // How the wait at the end of a session ends.
    EndWait: { Play: 0, Replay: 1, CanvasResized: 2 },
    // The screen the canvas shows, as the program keeps it: byte offsets.
    Shown: { Cells: 0, CellBytes: 4000, PointerCell: 4000, BlinkOn: 4004, CursorShown: 4005, CursorColumn: 4006,
             CursorRow: 4007, CursorStart: 4008, CursorEnd: 4009, Bytes: 4010 },
  },
  byId: id => document.getElementById(id),
};
(function (page) {
  'use strict';
  Module.print = text => console.log(text);
  Module.printErr = text => console.error(text);

  const inputs = [];
  let wake = null;
  let lastYield = 0;
  const channel = new MessageChannel();
  let afterMessage = null;
  channel.port1.onmessage = () => { const then = afterMessage; afterMessage = null; if (then) then(); };
  // Input for the program: its kind (Bridge.Input), up to five numbers, a key's name. Before the
  // program runs (while the page loads, or waits for another tab) nothing is kept for later.
  page.queue = (kind, numbers, code) => {
    if (!Module.calledRun) return;
    inputs.push({ kind: kind, numbers: numbers || [], code: code || '' });
    page.wakeProgram();
  };
  // The program, if asleep, looks again.
  page.wakeProgram = () => { if (wake) wake(); };
  Module.zzNextInput = () => inputs.shift();
  Module.zzYieldDue = () => performance.now() - lastYield >= 16;
  // While the page is hidden the emulated PC stands still, as a PC does in its pause: a sleep does
  // not end before the page is shown again, and the program counts the time as a pause (a wait far
  // longer than wanted is one), so that the game goes on where it was.
  let wakeWhenShown = null;
  document.addEventListener('visibilitychange', () => {
    const then = wakeWhenShown;
    if (document.hidden || !then) return;
    wakeWhenShown = null;
    then();
  });
  // A sleep shorter than 4 ms sets its timer from a message, not from the timer that woke the program:
  // timers set from timers are held back to 4 ms after a few in a row, which would cost it its
  // precision. A longer one sets its timer at once, and one without a limit waits for input alone:
  // either spares the page a task on every sleep.
  Module.zzSleeps = 0;  // how often the program has handed the tab back
  Module.zzWait = ms => new Promise(resolve => {
    ++Module.zzSleeps;
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      if (document.hidden) { wakeWhenShown = done; return; }
      wake = null;
      afterMessage = null;
      lastYield = performance.now();
      resolve();
    };
    wake = done;
    if (!inputs.length && (ms < 0 || ms >= 4)) {  // until input comes (-1), or a timer of its own
      if (ms > 0) timer = setTimeout(done, ms);
      return;
    }
    afterMessage = ms === 0 || inputs.length ? done : () => { if (ms > 0) timer = setTimeout(done, ms); };
    channel.port2.postMessage(0);
  });
})(ZickZack);
