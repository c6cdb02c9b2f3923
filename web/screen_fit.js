// The 80x25 screen at the largest font with which all of it fits its box,
// in both directions, with no upper limit; again on every change of the
// window. Browser zoom still enlarges it: the fit is made for the window as
// it is at the zoom the page was opened with, and a zoom in past that makes
// the screen larger than its box, which then scrolls.
//
// On a window held upright where the whole screen would be drawn smaller
// than can be read, the box becomes a lens instead: the screen at a
// readable font, larger than the box, which shows the part around the
// player on the map (elsewhere as much of the screen's text as it can, with
// the cursor) and can be panned by touch; the message and status rows, where
// the lens does not show them whole, stand pinned below it, so they are
// always in view.
//
// What is fitted is a surface: the page's first frame (the title as the
// build drew it) until the terminal is up, then the terminal; the two have
// the same cells at the same font, so the fit of one is the fit of the other.
(function () {
  'use strict';

  const kSmallest = 4;
  const kStep = 0.25;  // font sizes in quarter pixels
  const kReadable = 12;
  const kMessageRow = 1;
  const kStatusRow = 23;

  // The terminal as a surface: its screen element, its font, its rows'
  // text and colours, its cursor.
  function terminalSurface(term) {
    return {
      cols: term.cols,
      rows: term.rows,
      element: () => term.element.querySelector('.xterm-screen'),
      font: () => term.options.fontSize,
      setFont(font) {
        if (term.options.fontSize !== font) term.options.fontSize = font;
      },
      line: (r) => term.buffer.active.getLine(r).translateToString(false),
      // The row as runs of text, each with its colour (null: the default).
      runs(r) {
        const line = term.buffer.active.getLine(r);
        const runs = [];
        for (let c = 0; c < term.cols; ++c) {
          const cell = line.getCell(c);
          const color = cell.isFgRGB() ? '#' + cell.getFgColor().toString(16).padStart(6, '0') : null;
          const last = runs[runs.length - 1];
          if (last && last.color === color) last.text += cell.getChars() || ' ';
          else runs.push({ text: cell.getChars() || ' ', color });
        }
        return runs;
      },
      cursor: () => [term.buffer.active.cursorX, term.buffer.active.cursorY],
      onChange: (then) => term.onWriteParsed(then),
    };
  }

  function fitScreen(first, box, pinned) {
    let surface = first;
    // Zoom shows as a change of the device pixel ratio with the window's
    // size in device pixels unchanged; a move to a screen of another
    // density changes the ratio alone and starts a new reference.
    let reference = { ratio: window.devicePixelRatio || 1, width: window.innerWidth };
    function zoom() {
      const ratio = window.devicePixelRatio || 1;
      const width = window.innerWidth;
      if (ratio === reference.ratio) {
        reference.width = width;
        return 1;
      }
      const sameDevicePixels = Math.abs(width * ratio - reference.width * reference.ratio) <= 2 * ratio;
      if (!sameDevicePixels) {
        reference = { ratio, width };
        return 1;
      }
      return Math.max(1, ratio / reference.ratio);
    }

    const screen = () => surface.element();
    function size(fontSize) {
      if (surface.size) return surface.size(fontSize);
      surface.setFont(fontSize);
      const r = screen().getBoundingClientRect();
      return { width: r.width, height: r.height };
    }

    let last = '';
    function fit(force) {
      const z = zoom();
      const width = box.clientWidth * z;
      const height = box.clientHeight * z;
      if (width <= 0 || height <= 0 || !screen()) return;
      const key = width + 'x' + height + '@' + z;
      if (key === last && force !== true) return;  // nothing changed since the last fit
      last = key;
      const fits = (font) => {
        const s = size(font);
        return s.width <= width && s.height <= height;
      };
      // From one measurement the size is nearly proportional to the font;
      // a few quarter-pixel steps from that estimate find the exact largest
      // (each step redraws the screen, so they are kept few).
      const now = size(surface.font());
      const estimate = surface.font() * Math.min(width / now.width, height / now.height);
      let font = Math.max(kSmallest, Math.floor(estimate / kStep) * kStep);
      if (fits(font)) {
        while (fits(font + kStep)) font += kStep;
      } else {
        while (font > kSmallest && !fits(font - kStep)) font -= kStep;
        font = Math.max(kSmallest, font - kStep);
      }
      const lens = z === 1 && font < kReadable && window.innerHeight > window.innerWidth;
      if (lens) font = kReadable;
      size(font);
      box.classList.toggle('zoomed', z > 1 || lens);
      box.classList.toggle('lens', lens);
      window.screenFit = { fontSize: font, zoom: z, lens, width: window.innerWidth, height: window.innerHeight };
      follow();
    }

    // Where the lens looks: in the village, the player in its middle;
    // elsewhere the stretch of rows and of columns that shows the most of
    // the screen's text with the cursor in it.
    let player = null;
    function bestWindow(counts, shown, must) {
      const size = counts.length;
      if (shown >= size) return 0;
      let best = -1;
      let bestStart = 0;
      for (let start = Math.max(0, must - shown + 1); start <= Math.min(must, size - shown); ++start) {
        let sum = 0;
        for (let i = start; i < start + shown; ++i) sum += counts[i];
        if (sum > best) {
          best = sum;
          bestStart = start;
        }
      }
      return bestStart;
    }
    function follow() {
      const lens = window.screenFit && window.screenFit.lens;
      if (pinned) pinned.hidden = !lens;  // the same room whatever it holds: the lens's size never depends on it
      if (!lens) return;
      const cols = surface.cols;
      const rows = surface.rows;
      const s = size(surface.font());
      const cellW = s.width / cols;
      const cellH = s.height / rows;
      const shownCols = Math.floor(box.clientWidth / cellW);
      const shownRows = Math.floor(box.clientHeight / cellH);
      let firstCol;
      let firstRow;
      if (player) {
        firstCol = Math.round(player[1] - 0.5 - shownCols / 2);
        firstRow = Math.round(player[0] - 0.5 - shownRows / 2);
      } else {
        const perCol = new Array(cols).fill(0);
        const perRow = new Array(rows).fill(0);
        for (let r = 0; r < rows; ++r) {
          if (r === kMessageRow - 1 || r === kStatusRow - 1) continue;  // pinned where not shown whole
          const line = surface.line(r);
          for (let c = 0; c < cols; ++c) {
            if (line[c] && line[c] !== ' ') {
              perCol[c] += 1;
              perRow[r] += 1;
            }
          }
        }
        const [cursorX, cursorY] = surface.cursor();
        firstCol = bestWindow(perCol, shownCols, cursorX);
        firstRow = bestWindow(perRow, shownRows, cursorY);
      }
      firstCol = Math.max(0, Math.min(cols - shownCols, firstCol));
      firstRow = Math.max(0, Math.min(rows - shownRows, firstRow));
      box.scrollLeft = firstCol * cellW;
      box.scrollTop = firstRow * cellH;
      // The message and status rows, where they hold words and the lens does
      // not show them whole (a frame of dashes is no text to read).
      const whole = (r) => {
        const text = surface.line(r - 1);
        const first = text.search(/\S/);
        return first < 0 || !/\p{L}/u.test(text) || (r - 1 >= firstRow && r - 1 < firstRow + shownRows && first >= firstCol &&
          text.trimEnd().length <= firstCol + shownCols);
      };
      showPinned([kMessageRow, kStatusRow].filter((r) => !whole(r)));
    }

    // The village's message and status rows, as text in their colours.
    function showPinned(rows) {
      if (!pinned) return;
      const lines = rows.map((r) => {
        const out = document.createElement('div');
        for (const run of surface.runs(r - 1)) {
          const span = document.createElement('span');
          if (run.color) span.style.color = run.color;
          // Runs of blanks shrink to one, so the row fits the window's width.
          span.textContent = run.text.replace(/ {2,}/g, ' ');
          out.appendChild(span);
        }
        return out.textContent.trim() ? out : null;
      }).filter(Boolean);
      pinned.replaceChildren(...lines);
    }

    let pending = false;
    function soon() {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        fit();
      });
    }
    window.addEventListener('resize', soon);
    window.addEventListener('orientationchange', soon);
    document.addEventListener('fullscreenchange', soon);
    if (window.ResizeObserver) new ResizeObserver(soon).observe(box);
    // A font that arrives late measures differently. (The fonts may count
    // as loaded before the screen's text has asked for its font, so this
    // refit is made whatever their status was at the first fit.)
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(() => fit(true));
    const watch = () => {
      if (surface.onChange) surface.onChange(() => requestAnimationFrame(follow));
    };
    watch();
    fit();
    return {
      refit: () => fit(true),
      // Another surface takes the screen's place (the terminal the frame's).
      use(next) {
        surface = next;
        watch();
        fit(true);
      },
      // The player's cell while the village shows, or null.
      followPlayer(cell) {
        player = cell;
        follow();
      },
    };
  }

  window.fitScreen = fitScreen;
  window.terminalSurface = terminalSurface;
})();
