// The 80x25 screen at the largest font with which all of it fits its box,
// in both directions, with no upper limit; again on every change of the
// window. Browser zoom still enlarges it: the fit is made for the window as
// it is at the zoom the page was opened with, and a zoom in past that makes
// the screen larger than its box, which then scrolls.
(function () {
  'use strict';

  const kSmallest = 4;
  const kStep = 0.25;  // font sizes in quarter pixels

  function fitScreen(term, box) {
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

    const screen = () => term.element.querySelector('.xterm-screen');
    function size(fontSize) {
      if (term.options.fontSize !== fontSize) term.options.fontSize = fontSize;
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
      const now = size(term.options.fontSize);
      const estimate = term.options.fontSize * Math.min(width / now.width, height / now.height);
      let font = Math.max(kSmallest, Math.floor(estimate / kStep) * kStep);
      if (fits(font)) {
        while (fits(font + kStep)) font += kStep;
      } else {
        while (font > kSmallest && !fits(font - kStep)) font -= kStep;
        font = Math.max(kSmallest, font - kStep);
      }
      size(font);
      box.classList.toggle('zoomed', z > 1);
      window.screenFit = { fontSize: font, zoom: z, width: window.innerWidth, height: window.innerHeight };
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
    // A font that arrives late measures differently.
    if (document.fonts && document.fonts.ready) document.fonts.ready.then(() => fit(true));
    fit();
    return () => fit(true);
  }

  window.fitScreen = fitScreen;
})();
