// The keys, the pointer (a mouse, a finger or a pen), the pad under the canvas and a touch screen's
// own keyboard: each queues its input for the program.
(function (page) {
  'use strict';
  const Input = page.Bridge.Input;
  const Width = 720, Height = 400;  // the picture
  const canvas = page.canvas;

  // Keys: by their place (KeyboardEvent.code), with the modifiers and the character typed. The page
  // keeps the keys from the browser, except Ctrl and Meta with a key, which are the browser's, and
  // Tab, which leads to the page's controls: one of them reached so has the keys to itself.
  let leftAlt = false;
  const fromTouchKeyboard = event => !event.code || event.key === 'Unidentified' || event.key === 'Process';
  const controlInFocus = () => {
    const focused = document.activeElement;
    return focused && focused !== canvas && focused.id !== 'typing' && focused.matches(':focus-visible');
  };
  addEventListener('keydown', event => {
    if (event.code === 'AltLeft') leftAlt = true;
    if (event.code === 'Enter' && leftAlt) {
      event.preventDefault();
      page.toggleFullScreen();
      return;
    }
    // A touch screen's keyboard sends its characters as input to the field instead (see below).
    if (fromTouchKeyboard(event) || event.code === 'Tab' || controlInFocus()) return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const modifiers = (event.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (leftAlt ? 4 : 0) |
                      (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0);
    const characters = Array.from(event.key);
    const typed = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    if (!ctrl && !event.metaKey) event.preventDefault();
    page.queue(Input.KeyDown, [modifiers, typed], event.code);
  });
  addEventListener('keyup', event => {
    if (event.code === 'AltLeft') leftAlt = false;
    if (fromTouchKeyboard(event) || event.code === 'Tab') return;
    page.queue(Input.KeyUp, [], event.code);
  });
  addEventListener('blur', () => { leftAlt = false; });

  // The pointer: its pixel of the picture and the buttons held (a touch holds the left one).
  function pointer(event, buttons) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * Width / box.width;
    const y = (event.clientY - box.top) * Height / box.height;
    const over = x >= 0 && y >= 0 && x < Width && y < Height;
    const clamp = (v, high) => Math.max(0, Math.min(high - 1, Math.floor(v)));
    page.queue(Input.Pointer, [clamp(x, Width), clamp(y, Height), buttons, over ? 1 : 0,
                               event.pointerType === 'mouse' ? 1 : 0], '');
  }
  const heldButtons = (event, touching) => event.pointerType === 'mouse' ? event.buttons : touching;
  canvas.addEventListener('pointerdown', event => {
    event.preventDefault();
    canvas.focus({ preventScroll: true });  // the keys are the game's again
    canvas.setPointerCapture(event.pointerId);
    pointer(event, heldButtons(event, 1));
  });
  canvas.addEventListener('pointermove', event => pointer(event, heldButtons(event, 1)));
  canvas.addEventListener('pointerup', event => pointer(event, heldButtons(event, 0)));
  canvas.addEventListener('pointercancel', event => pointer(event, 0));
  canvas.addEventListener('pointerleave', event => { if (event.buttons === 0) pointer(event, 0); });
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  // The pad under the canvas presses the keys it shows.
  function pressesKey(button, code, typed) {
    let down = false;
    const release = () => { if (down) page.queue(Input.KeyUp, [], code); down = false; };
    button.addEventListener('pointerdown', event => {
      event.preventDefault();
      down = true;
      page.queue(Input.KeyDown, [0, typed], code);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointerleave', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', event => event.preventDefault());
  }
  for (const button of document.querySelectorAll('button[data-code]'))
    pressesKey(button, button.dataset.code, button.dataset.text ? button.dataset.text.codePointAt(0) : 0);

  // The letters the screen asks for, as its dialogs show them ("<W> »Weiter"), are keys of the pad
  // too, each with the word after it, for as long as the screen shows them.
  const letters = page.byId('pad-letters');
  let lettersShown = '';
  const Columns = 80, Rows = 25;
  const Cp437 = { 132: 'ä', 148: 'ö', 129: 'ü', 142: 'Ä', 153: 'Ö', 154: 'Ü', 225: 'ß', 175: '»' };
  const character = byte => byte >= 32 && byte < 127 ? String.fromCharCode(byte) : Cp437[byte] || ' ';
  function asked() {
    const at = Module._zz_shown_screen() + page.Bridge.Shown.Cells;
    const cell = (column, row) => HEAPU8[at + 2 * (row * Columns + column)];
    const found = [];
    for (let row = 0; row < Rows; ++row) {
      for (let column = 0; column + 2 < Columns; ++column) {
        const letter = String.fromCharCode(cell(column + 1, row));
        if (cell(column, row) !== 60 || cell(column + 2, row) !== 62 || !/[A-Z]/.test(letter)) continue;
        let word = '';
        for (let next = column + 3; next < Columns; ++next) {
          const shown = character(cell(next, row));
          if (shown === '»' || (shown === ' ' && !word)) continue;
          if (shown === ' ' && word.endsWith(' ')) break;
          word += shown;
        }
        found.push({ letter: letter, word: word.trim() });
      }
    }
    return found;
  }
  page.onPicture.push(() => {
    const found = asked();
    const key = found.map(f => f.letter + f.word).join('|');
    if (key === lettersShown) return;
    lettersShown = key;
    letters.replaceChildren(...found.map(f => {
      const button = document.createElement('button');
      button.textContent = f.letter + ' ' + f.word;
      pressesKey(button, 'Key' + f.letter, f.letter.toLowerCase().codePointAt(0));
      return button;
    }));
  });

  // A touch screen's own keyboard, for the names and numbers the settings ask for: it types into a
  // hidden field, whose text goes to the program as typed characters, without keys.
  const typing = page.byId('typing');
  page.byId('keyboard').addEventListener('click', () => typing.focus());
  typing.addEventListener('input', event => {
    if (event.inputType === 'deleteContentBackward') {
      page.queue(Input.KeyDown, [], 'Backspace');
      page.queue(Input.KeyUp, [], 'Backspace');
    } else if (event.data) {
      for (const character of event.data) page.queue(Input.Text, [character.codePointAt(0)], '');
    }
    typing.value = '';
  });
})(ZickZack);
