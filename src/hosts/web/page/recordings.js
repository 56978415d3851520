// The end of a session and the start of the next; the recordings: the session played last, to
// download, and one chosen or dropped on the page, to watch.
(function (page) {
  'use strict';
  const PlayedRecording = '/tmp/zickzack.zzrec';
  const WatchedDirectory = '/aufnahmen';  // the recording to watch, under the player's name for it
  const byId = page.byId;

  const EndWait = page.Bridge.EndWait;
  // What the page says of the replay: that it runs, or is paused, or why a file is not watched.
  let running = '';
  const note = text => {
    byId('replay-note').textContent = text;
    byId('replay-note').hidden = !text;
  };
  // The program's own note (the replay paused), and none once it goes on.
  Module.zzNote = text => note(text || running);
  let startNext = null;
  Module.zzReplayWaiting = false;
  Module.zzEndAndWait = text => new Promise(resolve => {
    running = '';
    note('');
    byId('end-text').textContent = text;
    byId('end').hidden = false;
    const end = kind => { startNext = null; page.canvasResized = null; resolve(kind); };
    startNext = kind => { byId('end').hidden = true; end(kind); };
    // The program draws its last picture again at the canvas's new size, and waits on.
    page.canvasResized = () => end(EndWait.CanvasResized);
    if (Module.zzReplayWaiting) startNext(EndWait.Replay);
  });
  byId('again').addEventListener('click', () => { if (startNext) startNext(EndWait.Play); });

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
  const speed = byId('replay-speed');
  Module.zzReplaySpeed = () => parseInt(speed.value, 10) || 1;
  // Once chosen, the keys are the game's again.
  speed.addEventListener('change', () => speed.blur());
  function watch(file) {
    if (!file) return;
    // A file larger than any recording is refused by its size, before the page reads it.
    const most = Module._zz_recording_file_bytes();
    if (file.size > most) {
      note('Die Aufnahme »' + file.name + '« ist größer als ' + most + ' Bytes: so viel hält keine Aufnahme.');
      return;
    }
    file.arrayBuffer().then(buffer => {
      const name = file.name && file.name !== '.' && file.name !== '..' ? file.name : 'aufnahme.zzrec';
      FS.mkdirTree(WatchedDirectory);
      for (const old of FS.readdir(WatchedDirectory)) {
        if (old !== '.' && old !== '..') FS.unlink(WatchedDirectory + '/' + old);
      }
      FS.writeFile(WatchedDirectory + '/' + name, new Uint8Array(buffer));
      Module.zzWatchedName = name;
      running = 'Wiedergabe von »' + file.name + '« mit Tempo ' + Module.zzReplaySpeed() + '×: die Leertaste ' +
                'hält sie an und setzt sie fort, Esc beendet sie.';
      note(running);
      Module.zzReplayWaiting = true;
      if (startNext) startNext(EndWait.Replay);
      else page.wakeProgram();
    });
  }
  byId('choose-replay').addEventListener('click', () => byId('replay-file').click());
  byId('replay-file').addEventListener('change', event => { watch(event.target.files[0]); event.target.value = ''; });
  addEventListener('dragover', event => { event.preventDefault(); document.body.classList.add('dropping'); });
  addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer.files.length) watch(event.dataTransfer.files[0]);
  });
})(ZickZack);
