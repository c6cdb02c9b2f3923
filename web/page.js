// The page around the game: the 80x25 terminal, the keyboard, the audio and
// the start of every run. Each run is a fresh instance of the game's module,
// so a new game starts from nothing that the last one left behind.
(function () {
  'use strict';

  const kBaseFontSize = 18;
  const kEndedText = 'Игра окончена. Нажмите Enter, чтобы начать заново.';
  const kNoWasmText = 'Для этой игры нужен браузер с поддержкой WebAssembly.';

  const status = document.getElementById('status');

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    status.textContent = kNoWasmText;
    return;
  }

  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', 'Courier New', monospace",
    fontSize: kBaseFontSize,
    lineHeight: 1,
    letterSpacing: 0,
    cursorBlink: true,
    cursorStyle: 'underline',
    drawBoldTextInBrightColors: false,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  window.term = term;
  term.open(document.getElementById('screen'));

  // Where the browser composites on a GPU, the WebGL renderer costs the
  // main thread about a third of the DOM renderer's time per step; where
  // WebGL is a software rasterizer and the page is composited in software,
  // it costs about ten times the DOM's. So WebGL draws where it runs on a
  // GPU (?renderer=webgl or ?renderer=dom chooses outright), the DOM
  // renderer everywhere else, and again the DOM renderer if the GPU takes
  // the context away.
  function webglOnGpu() {
    let gl = null;
    try {
      gl = document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();  // the probe's context is not kept
    return !/swiftshader|llvmpipe|softpipe|lavapipe|software/i.test(name);
  }

  // The renderer's script is fetched only for WebGL. Until it has loaded
  // and taken over (or failed), termRenderer reads 'loading'.
  function useWebgl() {
    const asked = new URLSearchParams(location.search).get('renderer');
    if (asked === 'dom' || (asked !== 'webgl' && !webglOnGpu())) return;
    window.termRenderer = 'loading';
    const script = document.createElement('script');
    script.src = 'addon-webgl.js';
    script.onerror = () => {
      window.termRenderer = 'dom';
    };
    script.onload = () => {
      window.termRenderer = 'dom';
      try {
        const webgl = new WebglAddon.WebglAddon();
        webgl.onContextLoss(() => {
          webgl.dispose();
          window.termRenderer = 'dom';
        });
        term.loadAddon(webgl);
        window.termRenderer = 'webgl';
      } catch (e) {
        // No WebGL2 after all: the DOM renderer goes on drawing.
      }
    };
    document.head.appendChild(script);
  }
  window.termRenderer = 'dom';
  useWebgl();

  // A window narrower than the screen gets a smaller font, never a cut screen.
  function fitFont() {
    term.options.fontSize = kBaseFontSize;
    const screen = term.element.querySelector('.xterm-screen');
    const width = screen ? screen.getBoundingClientRect().width : 0;
    const room = document.documentElement.clientWidth - 16;
    if (width > room && width > 0) {
      term.options.fontSize = Math.max(4, Math.floor((kBaseFontSize * room) / width));
    }
  }
  fitFont();
  window.addEventListener('resize', fitFont);

  // The page's audio: made on the first key, since browsers let a page sound
  // only after a gesture of the user. Until it runs, the game keeps its
  // tunes' timing in silence.
  const audio = {
    context: null,
    node: null,
    ready: false,
    queued: [],  // every tone handed to the renderer, for the page's checks
    played: [],  // what the renderer reported back
    start() {
      if (this.context) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        this.context = new Context();
      } catch (e) {
        return;
      }
      if (!this.context.audioWorklet) return;
      this.context.audioWorklet
        .addModule('tone_worklet.js')
        .then(() => {
          this.node = new AudioWorkletNode(this.context, 'square-tone', {
            numberOfInputs: 0,
            outputChannelCount: [1],
          });
          this.node.port.onmessage = (event) => this.played.push(event.data);
          this.node.connect(this.context.destination);
          return this.context.resume();
        })
        .then(() => {
          this.ready = true;
        })
        .catch(() => {});
    },
    rate() {
      return this.ready && this.context.state === 'running' ? this.context.sampleRate : 0;
    },
    frame() {
      return this.context ? Math.round(this.context.currentTime * this.context.sampleRate) : 0;
    },
    queueTone(hertz, start, end) {
      this.queued.push({ hertz, start, end });
      if (this.node) this.node.port.postMessage({ hertz, start, end });
    },
    stopTones() {
      if (this.node) this.node.port.postMessage({ stop: true });
    },
    beep() {
      if (this.rate() === 0) return;
      const ctx = this.context;
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = 'square';
      osc.frequency.value = 800;
      gain.gain.value = 0.1;
      osc.connect(gain).connect(ctx.destination);
      osc.start();
      osc.stop(ctx.currentTime + 0.08);
    },
  };
  window.gameAudio = audio;

  // Typed and pasted text alike reach the game as the bytes a terminal
  // would send; the game's key decoder makes keys of them.
  const encoder = new TextEncoder();
  let input = [];
  let waiter = null;
  let running = false;
  let ended = false;

  function wake(value) {
    if (!waiter) return;
    const w = waiter;
    waiter = null;
    window.gameRuns.reading = false;
    if (w.timer !== null) clearTimeout(w.timer);
    const started = performance.now();
    w.wakeUp(value);
    // How long the game ran on this key, until it waited again or ended.
    window.gameRuns.lastRunMs = performance.now() - started;
  }

  term.onData((data) => {
    audio.start();
    if (ended) {
      if (data.includes('\r')) startRun();
      return;
    }
    if (!running) return;
    for (const byte of encoder.encode(data)) input.push(byte);
    wake(1);
  });

  function makePage() {
    return {
      write(bytes) {
        term.write(bytes);
      },
      takeInput(view) {
        const n = Math.min(view.length, input.length);
        if (n > 0) view.set(input.splice(0, n));
        return n;
      },
      waitForInput(timeoutMs, wakeUp) {
        if (input.length > 0) {
          wakeUp(1);
          return;
        }
        const timer = timeoutMs >= 0 ? setTimeout(() => wake(0), timeoutMs) : null;
        waiter = { wakeUp, timer };
        // Tests wait for this: the game has drawn everything and waits for a key.
        if (timer === null) window.gameRuns.reading = true;
      },
      discardInput() {
        input = [];
      },
      beep() {
        audio.beep();
      },
      audioRate: () => audio.rate(),
      audioFrame: () => audio.frame(),
      queueTone: (hertz, start, end) => audio.queueTone(hertz, start, end),
      stopTones: () => audio.stopTones(),
      ended(exitStatus, error) {
        running = false;
        ended = true;
        input = [];
        status.textContent = error ? kEndedText + ' (' + error + ')' : kEndedText;
        window.gameRuns.endedAtFrame = audio.frame();
        window.gameRuns.ended += 1;
      },
    };
  }

  window.gameRuns = { started: 0, ended: 0, reading: false };
  let compiled = null;

  function startRun() {
    ended = false;
    running = true;
    input = [];
    status.textContent = '';
    term.reset();
    window.gameRuns.started += 1;
    createGame({
      page: makePage(),
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(compiled, imports).then((instance) => done(instance, compiled));
        return {};
      },
    });
  }

  const script = document.createElement('script');
  script.src = 'lesogoryevka.js';
  script.onload = () => {
    WebAssembly.compileStreaming(fetch('lesogoryevka.wasm'))
      .catch(() => fetch('lesogoryevka.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)))
      .then((module) => {
        compiled = module;
        startRun();
        term.focus();
      })
      .catch((e) => {
        status.textContent = 'Игру не удалось загрузить: ' + e;
      });
  };
  document.body.appendChild(script);
})();
