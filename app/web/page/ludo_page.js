// The page around the game: the data folder on IndexedDB, the phone's keyboard, back button and
// gestures, sound on the first touch, sharing, and the options of the address (?server=).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const typing = document.getElementById('typing');
  const loading = document.getElementById('loading');
  const messageBox = document.getElementById('message');
  const params = new URLSearchParams(location.search);
  const DATA = '/data';
  const KEY_ESCAPE = 0, KEY_DELETE = 1, KEY_RETURN = 3, KEY_BACKSPACE = 4;

  const args = [];
  if (params.get('server')) args.push('--server', params.get('server'));

  let saving = false, saveAgain = false, started = false;

  function call(name, types, values) {
    if (!started) return 0;
    return Module.ccall(name, 'number', types, values);
  }

  // The secret store's device key is kept only sealed (AES-GCM) by a key of the browser's own that
  // no script can read out (non-extractable, in IndexedDB): a copy of the site's storage alone
  // does not open the secrets.
  const KEY_DB = 'ludo-keys', SEALED = '.sealed';
  let browserKey = null;          // the CryptoKey, once opened
  const unsealed = new Map();     // path -> Uint8Array, until the game takes it
  const damaged = new Set();      // paths whose sealed key does not open

  function idb(mode, work) {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open(KEY_DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore('keys');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction('keys', mode);
        const req = work(tx.objectStore('keys'));
        tx.oncomplete = () => { open.result.close(); resolve(req && req.result); };
        tx.onerror = () => { open.result.close(); reject(tx.error); };
      };
    });
  }

  async function openBrowserKey() {
    if (!window.crypto || !crypto.subtle || !window.indexedDB) return null;
    let key = await idb('readonly', (s) => s.get('device'));
    if (!key) {
      key = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
      await idb('readwrite', (s) => s.put(key, 'device'));
    }
    return key;
  }

  async function unsealKeys(FS) {
    browserKey = await openBrowserKey().catch((e) => { console.error('ludo: no browser key', e); return null; });
    const path = DATA + '/secrets.key';
    let sealed = null;
    try { sealed = FS.readFile(path + SEALED); } catch (e) { return; }
    if (!browserKey) { damaged.add(path); return; }
    try {
      const plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: sealed.subarray(0, 12) }, browserKey,
                                                sealed.subarray(12));
      unsealed.set(path, new Uint8Array(plain));
    } catch (e) {
      damaged.add(path);
    }
  }

  // The site's own release settings ("server = wss://..."), served beside the page, replace the
  // data folder's copy at every start: the operator's settings win.
  async function siteSettings(FS) {
    try {
      const answer = await fetch('release_settings.cfg', { cache: 'no-cache' });
      if (!answer.ok) return;
      FS.writeFile(DATA + '/release_settings.cfg', new Uint8Array(await answer.arrayBuffer()));
    } catch (e) {
      console.warn('ludo: no site settings', e);
    }
  }

  const page = {
    firstFrameMs: null,
    takeDeviceKey(path, ptr, size) {
      if (damaged.has(path)) return -1;
      const key = unsealed.get(path);
      if (!key) return 0;
      if (key.length !== size) return -1;
      HEAPU8.set(key, ptr);
      key.fill(0);
      unsealed.delete(path);
      return 1;
    },
    sealDeviceKey(path, ptr, size) {
      if (!browserKey) return 0;
      const plain = HEAPU8.slice(ptr, ptr + size);
      const iv = crypto.getRandomValues(new Uint8Array(12));
      crypto.subtle.encrypt({ name: 'AES-GCM', iv }, browserKey, plain).then((cipher) => {
        plain.fill(0);
        const out = new Uint8Array(12 + cipher.byteLength);
        out.set(iv, 0);
        out.set(new Uint8Array(cipher), 12);
        Module.FS.writeFile(path + SEALED, out);
        page.save();
      }).catch((e) => console.error('ludo: sealing the secret store key failed', e));
      return 1;
    },
    width() { return Math.max(90, document.getElementById('stage').clientWidth); },
    height() { return Math.max(160, document.getElementById('stage').clientHeight); },
    // Writes the data folder to IndexedDB; a save asked for during one runs after it.
    save() {
      if (!Module.FS || !started) return;
      if (saving) { saveAgain = true; return; }
      saving = true;
      Module.FS.syncfs(false, (err) => {
        saving = false;
        if (err) console.error('ludo: saving the data folder failed', err);
        if (saveAgain) { saveAgain = false; page.save(); }
      });
    },
    message(text) {
      loading.hidden = true;
      messageBox.textContent = text;
      messageBox.hidden = false;
    },
    share(text, subject, link, file, mime) {
      const done = (shared) => call('ludo_share_closed', ['number'], [shared ? 1 : 0]);
      let files = [];
      if (file) {
        try {
          const bytes = Module.FS.readFile(file);
          const name = file.split('/').pop();
          files = [new File([bytes], name, { type: mime || 'application/octet-stream' })];
        } catch (e) {
          console.error('ludo: cannot read the shared file', file, e);
        }
      }
      const data = { title: subject || undefined, text: text || undefined, url: link || undefined };
      if (files.length && navigator.canShare && navigator.canShare({ files })) data.files = files;
      if (navigator.share && (!files.length || data.files)) {
        navigator.share(data).then(() => done(true), () => done(false));
        return;
      }
      // No share sheet for this: the file is downloaded and the text copied.
      if (files.length) {
        const a = document.createElement('a');
        a.href = URL.createObjectURL(files[0]);
        a.download = files[0].name;
        document.body.appendChild(a);
        a.click();
        setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
      }
      const words = [subject, text, link].filter(Boolean).join('\n');
      if (words && navigator.clipboard) navigator.clipboard.writeText(words).catch(() => {});
      done(true);
    },
  };
  window.ludoPage = page;

  // The phone's keyboard: the hidden field takes the focus while a text field of the game has it;
  // what is typed goes to the game and the hidden field stays empty. A phone (iOS above all) opens
  // the keyboard only for a focus given inside the touch's own handler: when a touch that began on
  // a text field lifts, the hidden field is focused there and then, and the game's own edit
  // follows at its next frame. Outside a touch, the field follows the game's edit at every frame.
  let pressedAt = null;         // where the touch or click being made began, as fractions of the canvas
  let focusedAtFrame = -1;      // the frame count when a touch gave the focus
  function canvasFraction(x, y) {
    const r = canvas.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? [(x - r.left) / r.width, (y - r.top) / r.height] : null;
  }
  function pressBegan(x, y) { pressedAt = canvasFraction(x, y); }
  // 1: a text, 2: a password (the keyboard neither suggests nor learns it).
  function typeFor(kind) {
    const type = kind === 2 ? 'password' : 'text';
    if (typing.type !== type) typing.type = type;
  }
  function pressEnded() {
    const at = pressedAt;
    pressedAt = null;
    const kind = at ? call('ludo_text_field_at', ['number', 'number'], at) : 0;
    if (!kind) return;
    typeFor(kind);
    if (document.activeElement !== typing) typing.focus({ preventScroll: true });
    focusedAtFrame = call('ludo_frames_stepped', [], []);
  }
  document.addEventListener('touchstart', (e) => {
    if (e.touches.length === 1) pressBegan(e.touches[0].clientX, e.touches[0].clientY);
    else pressedAt = null;  // a second finger: the game follows the first one only
  }, { capture: true, passive: true });
  document.addEventListener('touchend', pressEnded, { capture: true, passive: true });
  document.addEventListener('touchcancel', () => { pressedAt = null; }, { capture: true, passive: true });
  // A mouse or pen (touches come through the touch events above).
  document.addEventListener('pointerdown', (e) => { if (e.pointerType !== 'touch') pressBegan(e.clientX, e.clientY); },
                            true);
  document.addEventListener('pointerup', (e) => { if (e.pointerType !== 'touch') pressEnded(); }, true);
  function followTyping() {
    const kind = call('ludo_typing_wanted', [], []);
    const wanted = kind !== 0;
    // The game takes a touch's press at its next frame: until it has, a focus the touch gave stays.
    const settled = call('ludo_frames_stepped', [], []) > focusedAtFrame + 1;
    if (wanted && settled) typeFor(kind);
    if (wanted && !pressedAt && document.activeElement !== typing) typing.focus({ preventScroll: true });
    if (!wanted && settled && document.activeElement === typing) typing.blur();
    requestAnimationFrame(followTyping);
  }
  typing.addEventListener('input', (e) => {
    if (e.inputType && e.inputType.startsWith('delete')) call('ludo_key', ['number', 'number'], [KEY_BACKSPACE, 1]);
    else if (typing.value) call('ludo_text', ['string'], [typing.value]);
    typing.value = '';
  });
  function keyOf(e) {
    switch (e.key) {
      case 'Escape': return KEY_ESCAPE;
      case 'Delete': return KEY_DELETE;
      case 'Enter': return KEY_RETURN;
      case 'Backspace': return KEY_BACKSPACE;
      default: return -1;
    }
  }
  function onKey(e) {
    const k = keyOf(e);
    if (k < 0 || e.repeat) return;
    // The field's own deletions come through its input event.
    if (k === KEY_BACKSPACE && e.target === typing && typing.value === '') {
      if (e.type === 'keydown') call('ludo_key', ['number', 'number'], [KEY_BACKSPACE, 1]);
      e.preventDefault();
      return;
    }
    call('ludo_key', ['number', 'number'], [k, e.type === 'keydown' ? 1 : 0]);
    e.preventDefault();
  }
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);

  // The back gesture and the browser's back button are the device's back key: a page of history
  // of our own is always on top, and going back from it presses the key.
  history.replaceState({ ludo: 'base' }, '');
  history.pushState({ ludo: 'game' }, '');
  window.addEventListener('popstate', () => {
    call('ludo_key', ['number', 'number'], [KEY_ESCAPE, 1]);
    call('ludo_key', ['number', 'number'], [KEY_ESCAPE, 0]);
    history.pushState({ ludo: 'game' }, '');
  });

  // Sound may start only after a touch; a phone may also show the game full screen then.
  let touched = false;
  function firstTouch() {
    if (touched) return;
    touched = true;
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    const mobile = /Android/i.test(navigator.userAgent) && !params.has('windowed');
    const root = document.documentElement;
    if (mobile && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
      }).catch(() => {});
    }
  }
  for (const ev of ['touchend', 'pointerup', 'keydown']) document.addEventListener(ev, firstTouch, true);
  // No page zoom or scroll from touches (double tap, pinch, pull).
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('dblclick', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // Saved on a timer, when the page is hidden, and when it goes away.
  setInterval(() => page.save(), 5000);
  document.addEventListener('visibilitychange', () => {
    call('ludo_page_hidden', ['number'], [document.visibilityState === 'hidden' ? 1 : 0]);
    if (document.visibilityState === 'hidden') page.save();
  });
  window.addEventListener('pagehide', () => page.save());

  window.Module = {
    canvas,
    arguments: args,
    preRun: [() => {
      const FS = Module.FS;
      // SDL listens to keys on the canvas only: the page's handlers above deliver them.
      ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = '#canvas';
      ENV.LUDO_TIMINGS = '1';
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      Module.addRunDependency('ludo-data');
      FS.syncfs(true, (err) => {
        if (err) console.error('ludo: reading the data folder failed', err);
        Promise.all([unsealKeys(FS), siteSettings(FS)]).finally(() => Module.removeRunDependency('ludo-data'));
      });
    }],
    onRuntimeInitialized() { started = true; requestAnimationFrame(followTyping); },
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      if (page.firstFrameMs === null && / first drawn /.test(text)) {
        page.firstFrameMs = performance.now();
        loading.hidden = true;
      }
    },
  };
})();
