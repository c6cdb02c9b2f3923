// The page around the game: the 80x25 terminal, the keyboard, the audio and
// the start of every run. Each run is a fresh instance of the game's module,
// so a new game starts from nothing that the last one left behind.
(function () {
  'use strict';

  const kEndedText = 'Игра окончена. Нажмите Enter, чтобы начать заново.';
  const kNoWasmText = 'Для этой игры нужен браузер с поддержкой WebAssembly.';
  const kMixedText = 'Файлы игры пришли от двух разных её версий. Перезагрузите страницу.';
  // The build writes its id here, into index.html, the glue and the wasm:
  // the game runs only where all four are of one build.
  const kBuild = '__BUILD__';

  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const site = JSON.parse(document.getElementById('site-build').textContent);
  const file = (name) => (site.files && site.files[name]) || name;

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    status.textContent = kNoWasmText;
    return;
  }

  // The game's code has been compiling since the first of the page's scripts.
  const wasmUrl = file('lesogoryevka.wasm');
  const compiling = window.gameCode || fetch(wasmUrl).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));
  // A file that never came (a half-done deploy, no network) is said as such
  // by the entry's own script; anything else with its reason.
  const missing = (url) => fetch(url, { method: 'HEAD', cache: 'no-store' }).then((r) => !r.ok, () => true);

  // The terminal's own words for a screen reader, in the page's language.
  Terminal.strings.promptLabel = 'Ввод для игры';
  Terminal.strings.tooMuchOutput = 'Слишком много текста, чтобы прочесть его вслух';

  // The terminal starts at the first frame's font, under the frame, and
  // takes its place once it has drawn the title itself (showTerminal).
  const start = window.pageStart;
  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: start.fontFamily,
    fontSize: start.frame.font(),
    lineHeight: 1,
    letterSpacing: 0,
    cursorBlink: true,
    cursorStyle: 'underline',
    drawBoldTextInBrightColors: false,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa' },
  });
  window.term = term;
  term.open(document.getElementById('screen'));
  term.focus();
  start.frame.follow((font) => {
    if (term.options.fontSize !== font) term.options.fontSize = font;
  });

  // The renderer by measurement: on a GPU the WebGL renderer costs the main
  // thread about a third of the DOM renderer's time per step, drawn in
  // software about ten times the DOM's, and the renderer's name does not
  // tell which (a browser may name a GPU while it draws in software). So
  // once the title stands, the page times whole redraws of it by the DOM
  // renderer and by WebGL, and keeps WebGL only where it is clearly the
  // cheaper; ?renderer=webgl or ?renderer=dom chooses outright. The DOM
  // renderer takes over again if the GPU takes the context away.
  const kMeasuredFrames = 5;
  // A busy machine only adds to a frame's time, so each renderer's fastest
  // frame is its cost; and WebGL must cost less than half the DOM's, which a
  // GPU does (a third) and software never comes near (ten times): what
  // other work on the machine makes of the timing cannot tip the choice.
  const kWebglGain = 2;
  function hasWebgl2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      const lose = gl && gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();  // the probe's context is not kept
      return Boolean(gl);
    } catch (e) {
      return false;
    }
  }
  // The main thread's time for one frame that redraws the whole screen:
  // from the frame's start, through the terminal's drawing, to the end of
  // the frame's style, layout and paint.
  function redrawCost() {
    return new Promise((resolve) => {
      term.refresh(0, term.rows - 1);
      requestAnimationFrame((frameStart) => {
        const after = new MessageChannel();
        after.port1.onmessage = () => resolve(performance.now() - frameStart);
        after.port2.postMessage(0);
      });
    });
  }
  async function redrawsCost() {
    await redrawCost();  // the first frame builds the renderer's caches
    let cheapest = Infinity;
    for (let i = 0; i < kMeasuredFrames; ++i) cheapest = Math.min(cheapest, await redrawCost());
    return cheapest;
  }
  function loadWebgl() {
    return new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = file('addon-webgl.js');
      script.onerror = () => resolve(null);
      script.onload = () => {
        try {
          const webgl = new WebglAddon.WebglAddon();
          webgl.onContextLoss(() => {
            webgl.dispose();
            settle('dom');
          });
          term.loadAddon(webgl);
          resolve(webgl);
        } catch (e) {
          resolve(null);  // no WebGL2 after all: the DOM renderer goes on drawing
        }
      };
      document.head.appendChild(script);
    });
  }
  // Probing for WebGL2 makes a context, which costs tens of milliseconds in
  // software: it waits until the title stands.
  const askedRenderer = new URLSearchParams(location.search).get('renderer');
  window.termRenderer = askedRenderer === 'dom' ? 'dom' : 'loading';
  let rendererChosen = window.termRenderer === 'dom';
  // The renderers measure their cells apart: the screen is fitted again for
  // the one kept, in the same turn as it is named.
  function settle(renderer) {
    refit();
    window.termRenderer = renderer;
  }
  async function chooseRenderer() {
    if (rendererChosen) return;
    rendererChosen = true;
    if (!hasWebgl2()) {
      window.termRenderer = 'dom';
      return;
    }
    const dom = askedRenderer === 'webgl' ? null : await redrawsCost();
    const webgl = await loadWebgl();
    if (!webgl) {
      settle('dom');
      return;
    }
    const cost = dom === null ? null : await redrawsCost();
    window.rendererCosts = { dom, webgl: cost, gain: kWebglGain };
    if (dom !== null && cost * kWebglGain >= dom) {
      webgl.dispose();
      settle('dom');
    } else {
      settle('webgl');
    }
  }

  // The page's controls first (the pad may take room), then the fit.
  let refit = () => {};

  // The page's audio: made on the first key, since browsers let a page sound
  // only after a gesture of the user. Until it runs, the game keeps its
  // tunes' timing in silence.
  const kNoSecureSound = 'Звука нет, и без сети игра не откроется: браузер даёт звук и игру без сети только ' +
    'страницам, открытым по https или с этого же компьютера. Игра идёт без звука.';
  const kNoWorkletSound = 'Звука нет: этот браузер не умеет AudioWorklet. Игра идёт без звука.';
  const kSoundFailed = 'Звук не удалось включить. Игра идёт без звука.';
  const kSoundSuspended = 'Звук выключен: браузер не дал его включить (нет устройства звука?). Игра идёт без звука.';
  const audio = {
    context: null,
    node: null,
    out: null,  // the volume every sound goes through: 0 while muted
    muted: false,
    ready: false,
    queued: [],  // every tone handed to the renderer, for the page's checks
    played: [],  // what the renderer reported back
    start() {
      // A browser may keep the context suspended after the gesture without
      // an error (no sound device): the next key finds it so and says it.
      if (this.resumeAsked && !this.failed && this.context.state !== 'running') this.suspended();
      if (this.context || this.failed) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      const fail = (text) => {
        this.failed = true;
        notice.textContent = text;
      };
      if (!window.isSecureContext) return fail(kNoSecureSound);
      if (!Context || !window.AudioWorkletNode) return fail(kNoWorkletSound);
      try {
        this.context = new Context();
      } catch (e) {
        return fail(kSoundFailed);
      }
      if (!this.context.audioWorklet) return fail(kNoWorkletSound);
      this.out = this.context.createGain();
      this.out.gain.value = this.muted ? 0 : 1;
      this.out.connect(this.context.destination);
      this.context.audioWorklet
        .addModule(file('tone_worklet.js'))
        .then(() => {
          this.node = new AudioWorkletNode(this.context, 'square-tone', {
            numberOfInputs: 0,
            outputChannelCount: [1],
          });
          this.node.port.onmessage = (event) => this.played.push(event.data);
          this.node.connect(this.out);
          this.resumeAsked = true;
          return this.context.resume();
        })
        .then(() => {
          this.ready = true;
          if (this.context.state !== 'running') this.suspended();
        })
        .catch(() => fail(kSoundFailed));
    },
    suspended() {
      if (notice.textContent === kSoundSuspended) return;
      notice.textContent = kSoundSuspended;
      this.context.addEventListener('statechange', () => {
        if (this.context.state === 'running' && notice.textContent === kSoundSuspended) notice.textContent = '';
      });
    },
    // Muted, the tones still run on the audio clock, unheard, so the game
    // keeps the tunes' timing.
    setMuted(muted) {
      this.muted = muted;
      if (this.out) this.out.gain.value = muted ? 0 : 1;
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
      if (this.rate() === 0 || this.muted) return;
      const ctx = this.context;
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = 'square';
      osc.frequency.value = 800;
      gain.gain.value = 0.1;
      osc.connect(gain).connect(this.out);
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
  let keysThisRun = 0;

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

  // Keys from the terminal, lines from the pad and the line field.
  function receive(data) {
    audio.start();
    if (ended) {
      if (data.includes('\r')) startRun();
      return;
    }
    if (!running && window.gameRuns.started > 0) return;
    // Before the first run, the keys wait for it in their order.
    if (data.includes('\r')) {
      controls.lineSent();
      fit.followPlayer(null);
    }
    keysThisRun += 1;
    for (const byte of encoder.encode(data)) input.push(byte);
    wake(1);
  }
  term.onData(receive);
  const controls = window.pageControls({ term, receive, audio, refit: () => refit(), playing: () => running && keysThisRun > 0 });
  const fit = start.fit;
  refit = fit.refit;

  // Once the terminal has drawn the title (the game waits for its first
  // key), the renderers are measured on it, under the frame, which hides
  // their trying; then the frame goes and the terminal is fitted in its
  // place: the same cells at the same font, so nothing moves. A key the game
  // takes meanwhile takes the frame away at once, since the screen changes.
  let framed = true;
  function titleDrawn() {
    if (!framed) return;
    const drawn = term.onRender(() => {
      drawn.dispose();
      chooseRenderer().then(showTerminal);
    });
    term.refresh(0, term.rows - 1);
  }
  function showTerminal() {
    if (!framed) return;
    framed = false;
    const frame = document.getElementById('first-frame');
    if (frame) frame.remove();
    fit.use(window.terminalSurface(term));
    window.terminalShownAt = performance.now();
  }

  function makePage() {
    return {
      write(bytes) {
        term.write(bytes);
      },
      takeInput(view) {
        const n = Math.min(view.length, input.length);
        if (n > 0) {
          showTerminal();
          view.set(input.splice(0, n));
        }
        return n;
      },
      waitForInput(timeoutMs, wakeUp) {
        if (input.length > 0) {
          wakeUp(1);
          return;
        }
        const timer = timeoutMs >= 0 ? setTimeout(() => wake(0), timeoutMs) : null;
        waiter = { wakeUp, timer };
        // The first screen is out: time for the renderers to be measured on it.
        if (timer === null) term.write('', titleDrawn);
        // Tests wait for this: the game has drawn everything and waits for a key.
        if (timer === null) window.gameRuns.reading = true;
      },
      discardInput() {
        input = [];
      },
      beep() {
        audio.beep();
      },
      whereabouts(text, row, col) {
        controls.whereabouts(text);
        fit.followPlayer([row, col]);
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

  // For the tests: runs started and ended, whether the game waits for a key,
  // and how many bytes of input it has not yet taken.
  window.gameRuns = { started: 0, ended: 0, reading: false, pendingInput: () => input.length };
  // The keys of a player quicker than the page, from the first paint on.
  start.takeInput(receive);
  let compiled = null;

  function startRun() {
    controls.lineSent();
    ended = false;
    running = true;
    keysThisRun = 0;
    if (window.gameRuns.started > 0) input = [];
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

  function buildOf(module) {
    const sections = WebAssembly.Module.customSections(module, 'leso-build');
    return sections.length ? new TextDecoder().decode(sections[0]) : null;
  }

  function failed(text) {
    status.textContent = text;
  }

  // The glue has come with the page's scripts; the wasm is fetched (the
  // page has asked for it early) and compiled while the title is on its way.
  if (typeof createGame !== 'function') {
    window.pageFilesFailed();
    return;
  }
  window.gameBuild = { page: kBuild, index: site.build, glue: createGame.build, wasm: null };
  compiling
    .then((module) => {
      const build = window.gameBuild;
      build.wasm = buildOf(module);
      if (build.index !== kBuild || build.glue !== kBuild || build.wasm !== kBuild) {
        failed(kMixedText);
        return;
      }
      compiled = module;
      startRun();
      term.focus();
      registerWorker();
    })
    .catch((e) => missing(wasmUrl).then((gone) => (gone ? window.pageFilesFailed() : failed('Игру не удалось загрузить: ' + e))));

  // Offline play: the worker keeps this build's files. The page registers
  // the worker of its own build, which takes over at once from an older one
  // (a page of the older build still open learns that a new one is out).
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    const workers = navigator.serviceWorker;
    const ours = () => workers.controller && workers.controller.scriptURL.endsWith('build=' + kBuild);
    // Served by its own build's worker, the page lets no older build's
    // files stay behind (the worker deletes them as it takes over, but a
    // worker of the old build still answering meanwhile may outlive that).
    const dropOlder = () => {
      if (!ours() || !window.caches) return;
      caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('leso-') && k !== 'leso-' + kBuild)
        .map((k) => caches.delete(k)))).then(() => {
        window.gameCacheClean = true;
      });
    };
    workers.addEventListener('controllerchange', () => {
      if (workers.controller && !ours()) {
        notice.textContent = 'Вышла новая версия игры: она откроется, если перезагрузить страницу.';
      }
      dropOlder();
    });
    dropOlder();
    // Now and then the browser drops an activation it has begun (when the
    // worker being replaced is busy at that moment), and the worker asked to
    // take over stays waiting for good: asking it again does nothing. The
    // same build's worker under a fresh address is a new start, which
    // replaces the one left waiting (and is asked in its turn).
    const kRetryMs = 5000;
    const kTries = 4;
    const address = (attempt) => 'sw.js?' + (attempt ? 'try=' + attempt + '&' : '') + 'build=' + kBuild;
    const ofThisBuild = (worker) => new URL(worker.scriptURL).searchParams.get('build') === kBuild;
    const asked = new WeakSet();
    let attempt = 0;
    const takeOver = (worker) => {
      if (!worker || asked.has(worker)) return;
      asked.add(worker);
      const ask = () => {
        worker.postMessage({ takeOver: kBuild });
        if (!ofThisBuild(worker) || attempt + 1 >= kTries) return;
        setTimeout(() => {
          if (worker.state === 'installed' && !ours()) {
            attempt += 1;
            workers.register(address(attempt)).catch(() => {});
          }
        }, kRetryMs);
      };
      if (worker.state === 'installed') ask();
      else worker.addEventListener('statechange', () => worker.state === 'installed' && ask());
    };
    workers.register(address(0)).then((registration) => {
      takeOver(registration.installing || registration.waiting);
      registration.addEventListener('updatefound', () => takeOver(registration.installing));
    }).catch(() => {});
  }
})();
