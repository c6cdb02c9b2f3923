// The page before its other scripts are up, run inline at the end of
// index.html, before the first paint: the page's layout as it will stay
// (the pad or not, the full-screen button), the first frame (the game's
// title, as the build drew it) fitted to its box exactly as the terminal
// will be, and the keys and taps of a player who is quicker than the page,
// kept in their order for the game.
(function () {
  'use strict';

  const kStore = 'lesogoryevka.';
  const kFontFamily = "'DejaVu Sans Mono', 'Liberation Mono', 'Courier New', monospace";
  const kCols = 80;
  const kRows = 25;
  const kRepeat = 32;  // the terminal's glyphs measured 32 at a time
  const kBaseFontSize = 18;  // the font before the first fit

  function remembered(name) {
    try {
      return localStorage.getItem(kStore + name);
    } catch (e) {
      return null;  // storage refused (private mode): nothing is remembered
    }
  }
  function remember(name, value) {
    try {
      localStorage.setItem(kStore + name, value);
    } catch (e) {
      // as above
    }
  }

  // On touch screens the pad is on; elsewhere the option turns it on;
  // ?pad=1 or ?pad=0 decides outright.
  const main = document.getElementById('game');
  const pad = document.getElementById('pad');
  const form = document.getElementById('line-form');
  const field = document.getElementById('line-field');
  function padWanted() {
    const asked = new URLSearchParams(location.search).get('pad');
    const stored = remembered('pad');
    return asked !== null ? asked === '1' : stored !== null ? stored === '1' : window.matchMedia('(pointer: coarse)').matches;
  }
  function showPad(on) {
    pad.hidden = !on;
    form.hidden = !on;
    main.classList.toggle('with-pad', on);
    document.getElementById('pad-option').checked = on;
  }
  showPad(padWanted());
  document.getElementById('fullscreen').hidden = !document.fullscreenEnabled;

  // The frame at a font, laid out as the terminal's DOM renderer lays out
  // its rows: the cell's width from the font's advance, its height from the
  // font's box in device pixels, the screen's size rounded to CSS pixels,
  // and a letter spacing that puts every glyph on its cell.
  const frame = document.getElementById('first-frame');
  const measure = document.createElement('span');
  measure.className = 'measure';
  measure.textContent = 'W'.repeat(kRepeat);
  measure.style.fontFamily = kFontFamily;
  frame.style.fontFamily = kFontFamily;
  let context = null;
  function glyphBox(font) {
    try {
      context = context || new OffscreenCanvas(100, 100).getContext('2d');
      context.font = font + 'px ' + kFontFamily;
      const m = context.measureText('W');
      if ('fontBoundingBoxAscent' in m) return { width: m.width, height: m.fontBoundingBoxAscent + m.fontBoundingBoxDescent };
    } catch (e) {
      // no canvas to measure with: the element measures
    }
    return { width: measure.offsetWidth / kRepeat, height: measure.offsetHeight };
  }
  let fontSize = 0;
  let size = null;
  const boxes = new Map();  // the glyph's box per font: the fit tries a few
  let spacingPending = false;
  const followers = [];
  const frameSurface = {
    cols: kCols,
    rows: kRows,
    element: () => frame,
    font: () => fontSize,
    setFont(font) {
      for (const follower of followers) follower(font);
      if (font === fontSize) return;
      fontSize = font;
      frame.style.fontSize = font + 'px';
      measure.style.fontSize = font + 'px';
      const dpr = window.devicePixelRatio || 1;
      if (!boxes.has(font)) boxes.set(font, glyphBox(font));
      const glyph = boxes.get(font);
      const cellHeight = Math.floor(Math.ceil(glyph.height * dpr));
      const width = Math.round((glyph.width * dpr * kCols) / dpr);
      const height = Math.round((cellHeight * kRows) / dpr);
      frame.style.width = width + 'px';
      frame.style.height = height + 'px';
      frame.style.setProperty('--row', height / kRows + 'px');
      size = { width, height };
      // The spacing needs the glyphs laid out: measured once the fit has
      // settled, before the frame is painted.
      if (spacingPending) return;
      spacingPending = true;
      requestAnimationFrame(() => {
        spacingPending = false;
        frame.style.letterSpacing = size.width / kCols - measure.offsetWidth / kRepeat + 'px';
      });
    },
    // The size at a font, known without a layout.
    size(font) {
      this.setFont(font);
      return size;
    },
    line: (r) => frame.children[r].textContent.padEnd(kCols),
    runs: (r) => [...frame.children[r].childNodes].map((node) => ({
      text: node.textContent,
      color: node.style ? node.style.color : null,
    })),
    cursor() {
      const cursor = frame.querySelector('.cursor');
      if (!cursor) return [0, 0];
      const row = cursor.parentNode;
      let col = 0;
      for (let node = row.firstChild; node !== cursor; node = node.nextSibling) col += node.textContent.length;
      return [col, [...frame.children].indexOf(row)];
    },
    // Whoever takes the frame's place is kept at its font meanwhile.
    follow: (setFont) => followers.push(setFont),
  };

  // Keys, taps on the pad and lines from the field, as the terminal would
  // send them, until the page takes them (pageStart.takeInput).
  const kKeys = {
    Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b', Delete: '\x1b[3~', Insert: '\x1b[2~',
    Home: '\x1b[H', End: '\x1b[F', ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
  };
  const early = [];
  function onKey(event) {
    if (event.target === field || event.altKey || event.metaKey || event.isComposing) return;
    let data = kKeys[event.key];
    if (event.ctrlKey) data = event.key.length === 1 && /[a-z]/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) - 64) : null;
    else if (!data && [...event.key].length === 1) data = event.key;
    if (!data) return;
    event.preventDefault();
    early.push(data);
  }
  function onTap(event) {
    const button = event.target.closest && event.target.closest('#pad button');
    if (button) early.push(button.dataset.send + '\r');
  }
  function onLine(event) {
    event.preventDefault();
    early.push(field.value + '\r');
    field.value = '';
  }
  document.addEventListener('keydown', onKey, true);
  document.addEventListener('click', onTap, true);
  form.addEventListener('submit', onLine);
  function takeInput(receive) {
    document.removeEventListener('keydown', onKey, true);
    document.removeEventListener('click', onTap, true);
    form.removeEventListener('submit', onLine);
    for (const data of early.splice(0)) receive(data);
  }

  document.body.appendChild(measure);
  frameSurface.setFont(kBaseFontSize);
  window.pageStart = {
    remembered,
    remember,
    padWanted,
    showPad,
    fontFamily: kFontFamily,
    frame: frameSurface,
    takeInput,
    fit: window.fitScreen(frameSurface, document.getElementById('screen-box'), document.getElementById('pinned')),
  };
  frame.classList.add('fitted');
  // The title stands ready for the first paint (for the page's figures).
  if (window.performance && performance.mark) performance.mark('first-frame');
})();
