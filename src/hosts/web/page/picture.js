// The picture on the canvas, the canvas's size on the page, and what the canvas shows.
(function (page) {
  'use strict';
  const Width = 720, Height = 400, ShownHeight = 540;  // the picture, and its height at 4:3
  const canvas = page.canvas = page.byId('screen');
  page.onPicture = [];  // who looks at each new picture
  const context = canvas.getContext('2d', { alpha: false });
  Module.canvas = canvas;

  Module.zzPutLines = (bytes, first, count) => {
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, count * Width * 4);
    context.putImageData(new ImageData(pixels, Width, count), 0, first);
    for (const then of page.onPicture) then();
    if (Module.zzPictureShown) Module.zzPictureShown();  // whoever watches the pictures come (a benchmark)
  };
  Module.zzSystemPointer = shown => { canvas.style.cursor = shown ? 'default' : 'none'; };

  // As large as the stage has room for at 4:3, counted in the screen's own pixels (a page zoomed or
  // a screen of dense pixels has several to the page's pixel); on the whole screen, centred on black.
  const stage = page.byId('stage');
  function fit() {
    const density = window.devicePixelRatio || 1;
    const width = stage.clientWidth * density, height = stage.clientHeight * density;
    const shownWidth = Math.max(1, Math.floor(Math.min(width, height * Width / ShownHeight)));
    const shownHeight = Math.max(1, Math.round(shownWidth * ShownHeight / Width));
    canvas.style.width = shownWidth / density + 'px';
    canvas.style.height = shownHeight / density + 'px';
  }
  // The stage is what is left beside the panel, whose controls wrap as the page narrows.
  new ResizeObserver(fit).observe(stage);
  addEventListener('resize', fit);  // a zoom changes the density alone
  fit();

  // What the canvas shows, as the program last drew it: for the page's tests and whoever looks closer.
  Module.zzShownScreen = () => {
    const Shown = page.Bridge.Shown;
    const at = Module._zz_shown_screen();
    const bytes = HEAPU8.slice(at, at + Shown.Bytes);
    const view = new DataView(bytes.buffer);
    return {
      cells: Array.from(bytes.subarray(Shown.Cells, Shown.Cells + Shown.CellBytes)),
      pointerCell: view.getInt32(Shown.PointerCell, true), blinkOn: bytes[Shown.BlinkOn],
      cursorShown: bytes[Shown.CursorShown], cursorColumn: bytes[Shown.CursorColumn], cursorRow: bytes[Shown.CursorRow],
      cursorStart: bytes[Shown.CursorStart], cursorEnd: bytes[Shown.CursorEnd],
    };
  };

  // Alt+Enter: the picture on the whole screen, and back.
  page.toggleFullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  };
})(ZickZack);
