// The page's own controls around the game: the touch pad and the line
// field, sound on or off, full screen, the screen-reader mode, the hint when
// the keyboard's input is elsewhere, and the question before leaving a game.
(function () {
  'use strict';

  const { remembered, remember } = window.pageStart;

  function pageControls({ term, receive, audio, refit, playing }) {
    const pad = document.getElementById('pad');
    const form = document.getElementById('line-form');
    const field = document.getElementById('line-field');
    const hint = document.getElementById('focus-hint');
    const returnFocus = () => term.focus();

    // The pad sends each command as one line: its letter and Enter. It does
    // not go through the terminal's hidden text area, whose composition on
    // phones drops or repeats letters.
    for (const button of pad.querySelectorAll('button')) {
      button.addEventListener('click', () => receive(button.dataset.send + '\r'));
    }
    // Typed lines (the name) from a visible field: the system keyboard
    // composes in it as in any form, and the line goes when it is sent.
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      receive(field.value + '\r');
      field.value = '';
      field.blur();
    });

    // On touch screens the pad is on; elsewhere the option turns it on.
    // (Shown or not from the first paint: window.pageStart.)
    const padOption = document.getElementById('pad-option');
    padOption.checked = window.pageStart.padWanted();
    function showPad() {
      const on = padOption.checked;
      window.pageStart.showPad(on);
      // With the pad, a tap on the screen must not raise the system
      // keyboard; a real keyboard still types into the terminal.
      if (on) term.textarea.setAttribute('inputmode', 'none');
      else term.textarea.removeAttribute('inputmode');
      updateHint();
      refit();
    }
    padOption.addEventListener('change', () => {
      remember('pad', padOption.checked ? '1' : '0');
      showPad();
      returnFocus();
    });

    const mute = document.getElementById('mute');
    function showMute() {
      mute.setAttribute('aria-pressed', String(audio.muted));
    }
    audio.setMuted(remembered('muted') === '1');
    showMute();
    mute.addEventListener('click', () => {
      audio.setMuted(!audio.muted);
      remember('muted', audio.muted ? '1' : '0');
      showMute();
    });

    const full = document.getElementById('fullscreen');
    if (document.fullscreenEnabled) {
      full.addEventListener('click', () => {
        if (document.fullscreenElement) document.exitFullscreen();
        else document.documentElement.requestFullscreen().catch(() => {});
      });
      document.addEventListener('fullscreenchange', () => {
        full.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement)));
      });
      full.setAttribute('aria-pressed', 'false');
    }

    const reader = document.getElementById('reader-option');
    reader.checked = remembered('reader') === '1';
    term.options.screenReaderMode = reader.checked;
    reader.addEventListener('change', () => {
      term.options.screenReaderMode = reader.checked;
      remember('reader', reader.checked ? '1' : '0');
      showWhereabouts();
      returnFocus();
    });

    // In the village the game tells where the player is, in words, at every
    // command prompt, before that turn's picture goes out. While the village
    // shows, the terminal's own live region is silent (it would read the
    // map's cells), and the page's says the words; a line sent may lead to
    // another screen, which the terminal reads out again.
    const where = document.getElementById('whereabouts');
    let words = '';
    let inVillage = false;
    // The terminal fills its live region when it next draws, which can come
    // after the words are set (a busy machine draws late): in the village it
    // is emptied again whenever the terminal adds to it.
    let watchedLive = null;
    function keepSilent(live) {
      if (live === watchedLive) return;
      watchedLive = live;
      new MutationObserver(() => {
        if (inVillage && reader.checked && live.textContent !== '') live.textContent = '';
      }).observe(live, { childList: true, characterData: true, subtree: true });
    }
    function showWhereabouts(again) {
      const live = term.element.querySelector('.live-region');
      if (live) {
        keepSilent(live);
        live.setAttribute('aria-live', inVillage && reader.checked ? 'off' : 'assertive');
        if (inVillage) live.textContent = '';
      }
      const text = reader.checked && inVillage ? words : '';
      // The same words again (a refused move, F2) must still be read out.
      where.textContent = again && text && where.textContent === text ? text + '\u00a0' : text;
    }
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'F2' || !reader.checked) return;
      event.preventDefault();
      event.stopPropagation();
      showWhereabouts(true);
    }, true);

    // The page's buttons keep the keyboard's input where it is; a click or
    // tap anywhere else but a control gives it back to the game.
    document.addEventListener('mousedown', (event) => {
      const target = event.target;
      if (term.element.contains(target)) return;
      if (target.closest('button')) {
        event.preventDefault();
        return;
      }
      if (target.closest('input, label, a, select, textarea')) return;
      event.preventDefault();
      returnFocus();
    });

    let windowFocused = true;
    function updateHint() {
      const active = document.activeElement;
      const inGame = active === term.textarea || active === field;
      // With the pad the game needs no keyboard focus.
      hint.hidden = padOption.checked || (inGame && windowFocused);
    }
    document.addEventListener('focusin', updateHint);
    document.addEventListener('focusout', () => setTimeout(updateHint, 0));
    window.addEventListener('blur', () => {
      windowFocused = false;
      updateHint();
    });
    window.addEventListener('focus', () => {
      windowFocused = true;
      updateHint();
    });

    // Leaving a game under way asks first.
    window.addEventListener('beforeunload', (event) => {
      if (!playing()) return;
      event.preventDefault();
      event.returnValue = '';
    });

    showPad();
    return {
      updateHint,
      whereabouts(text) {
        words = text;
        inVillage = text !== '';
        showWhereabouts(true);
      },
      lineSent() {
        inVillage = false;
        showWhereabouts();
      },
    };
  }

  window.pageControls = pageControls;
})();
