// The picture on the canvas, the canvas's size on the page, and what the canvas shows.
(function (page) {
  'use strict';
  const Width = 720, Height = 400, ShownHeight = 540;  // the picture, and its height at 4:3
  const canvas = page.canvas = page.byId('screen');
  page.onPicture = [];  // who looks at each new picture
  const context = canvas.getContext('2d', { alpha: false });
  Module.canvas = canvas;

  // The canvas holds the picture in the screen's own pixels: the program scales it to the canvas's
  // size (sharp, by hosts/display/sharp_scaler.h) and draws it whole again after each new size.
  Module.zzCanvasSize = () => [canvas.width, canvas.height];
  // A picture may come in several bands: those who look at it do once it is whole.
  Module.zzPutLines = (bytes, width, first, count, done) => {
    if (width !== canvas.width) return;  // drawn for the size before: the whole picture follows
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, count * width * 4);
    context.putImageData(new ImageData(pixels, width, count), 0, first);
    if (!done) return;
    for (const then of page.onPicture) then();
    if (Module.zzPictureShown) Module.zzPictureShown();  // whoever watches the pictures come (a benchmark)
  };
  // The picture `width` x `height` of the screen's pixels large, `density` of them to the page's.
  function showPictureAt(width, height, density) {
    const pixelsWide = Math.max(1, Math.round(width)), pixelsHigh = Math.max(1, Math.round(height));
    canvas.style.width = pixelsWide / density + 'px';
    canvas.style.height = pixelsHigh / density + 'px';
    if (canvas.width === pixelsWide && canvas.height === pixelsHigh) return;
    canvas.width = pixelsWide;
    canvas.height = pixelsHigh;
    page.queue(page.Bridge.Input.CanvasResized);
    if (page.canvasResized) page.canvasResized();  // the program waits at the end of a session
  }
  Module.zzSystemPointer = shown => { canvas.style.cursor = shown ? 'default' : 'none'; };

  // As large as the stage has room for at 4:3, counted in the screen's own pixels (a page zoomed or
  // a screen of dense pixels has several to the page's pixel); on the whole screen, centred on black.
  const stage = page.byId('stage');
  function fit() {
    const density = window.devicePixelRatio || 1;
    const width = stage.clientWidth * density, height = stage.clientHeight * density;
    const shownWidth = Math.max(1, Math.floor(Math.min(width, height * Width / ShownHeight)));
    const shownHeight = Math.max(1, Math.round(shownWidth * ShownHeight / Width));
    showPictureAt(shownWidth, shownHeight, density);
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
