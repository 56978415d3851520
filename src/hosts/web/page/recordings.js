// The end of a session and the start of the next; the recordings: the session played last, to
// download, and one chosen or dropped on the page, to watch.
(function (page) {
  'use strict';
  const PlayedRecording = '/tmp/zickzack.zzrec';
  const WatchedRecording = '/tmp/angesehen.zzrec';
  const byId = page.byId;

  let startNext = null;
  Module.zzReplayWaiting = false;
  Module.zzEndAndWait = text => new Promise(resolve => {
    byId('end-text').textContent = text;
    byId('end').hidden = false;
    startNext = kind => { byId('end').hidden = true; startNext = null; resolve(kind); };
    if (Module.zzReplayWaiting) startNext(1);
  });
  byId('again').addEventListener('click', () => { if (startNext) startNext(0); });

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
      else page.wakeProgram();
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
})(ZickZack);
