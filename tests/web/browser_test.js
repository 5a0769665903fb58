// The browser build on a phone in headless Chromium: the privacy gate, what the first touch starts
// (sound, full screen in portrait) and an outside link in a new tab, the phone's keyboard on the
// e-mail sign-in, a guest sign-in, the share sheet and its fallback, the offline table from the
// menu's cards with a throw and a move, and a reload that keeps the sign-in.
//   node browser_test.js URL
'use strict';

const { launch, Phone, sleep } = require('./phone');

const url = process.argv[2];
if (!url) {
  console.error('usage: node browser_test.js URL');
  process.exit(2);
}

const COLOURS = ['red', 'green', 'blue', 'yellow'];
const NUMERALS = ['I', 'II', 'III', 'IV'];
const PAWNS = COLOURS.flatMap((c) => NUMERALS.map((n) => `${c}Player${n}`));
const buttonOf = (pawn) => pawn[0].toUpperCase() + pawn.slice(1) + '_Button';

let failures = 0;
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures++;
    console.log(`not ok - ${name}: ${e.message}`);
  }
}

// Run in the page before its scripts: what headless Chromium lacks or must not really do, as a
// phone's browser does it, with every call the game makes noted in window.phoneCalls. Sound
// starts suspended and resumes only when asked from inside a touch; full screen, the orientation
// lock, new tabs, the share sheet (answered as window.shareAnswer says: "shared", "cancelled",
// or "none" for a browser without one) and the clipboard are recorded.
function phoneShim() {
  const calls = (window.phoneCalls = []);
  const state = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'state');
  const running = new WeakSet();
  Object.defineProperty(BaseAudioContext.prototype, 'state', {
    configurable: true,
    get() { return running.has(this) ? state.get.call(this) : 'suspended'; },
  });
  const resume = AudioContext.prototype.resume;
  AudioContext.prototype.resume = function () {
    const touched = navigator.userActivation.isActive;
    calls.push(`resume ${touched ? 'in' : 'outside'} a touch`);
    if (touched) running.add(this);
    return resume.call(this);
  };
  Element.prototype.requestFullscreen = function (options) {
    calls.push(`fullscreen ${this.tagName} ${JSON.stringify(options)}`);
    return Promise.resolve();
  };
  screen.orientation.lock = (o) => { calls.push(`lock ${o}`); return Promise.resolve(); };
  window.open = (...args) => { calls.push(`open ${args.join(' ')}`); return null; };
  window.shareAnswer = 'shared';
  const share = (data) => {
    calls.push(`share ${JSON.stringify(data)}`);
    return window.shareAnswer === 'shared' ? Promise.resolve() : Promise.reject(new DOMException('no', 'AbortError'));
  };
  Object.defineProperty(navigator, 'share', { configurable: true, get: () => (window.shareAnswer === 'none' ? undefined : share) });
  navigator.canShare = () => true;
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: (t) => { calls.push(`copy ${JSON.stringify(t)}`); return Promise.resolve(); } },
  });
}

const takeCalls = (phone) => phone.page.evaluate(() => window.phoneCalls.splice(0));
const focusedId = (phone) => phone.page.evaluate(() => (document.activeElement ? document.activeElement.id : ''));

async function pawnRects(phone) {
  const out = {};
  for (const p of PAWNS) out[p] = JSON.stringify(await phone.rect(p));
  return out;
}

(async () => {
  const browser = await launch();
  const context = await browser.createBrowserContext();  // a fresh IndexedDB
  let phone;
  try {
    await check('the page shows the privacy gate within 2 s of loading, drawn with WebGL', async () => {
      phone = await Phone.open(context, url, 'phone', phoneShim);
      const ms = await phone.page.evaluate(() => window.ludoPage.firstFrameMs);
      await phone.waitScene('LoginSplash');
      if (!(await phone.rect('PressToPlay'))) throw new Error('no privacy gate on a first start');
      if (!phone.log.some((l) => /SDL's opengles2 renderer/.test(l)))
        throw new Error('not drawn through WebGL: ' + phone.log.filter((l) => /renderer/.test(l)).join('; '));
      if (ms > 2000) throw new Error(`first frame ${Math.round(ms)} ms after the page started loading`);
    });

    await check('the first touch starts the sound and asks for full screen in portrait; the policy opens in a new tab',
                async () => {
      const soundState = () => phone.page.evaluate(() => Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      if ((await soundState()) !== 'suspended') throw new Error(`sound is ${await soundState()} before any touch`);
      await phone.tap('OpenLink');
      await sleep(300);
      const calls = await takeCalls(phone);
      const sound = await soundState();
      if (sound !== 'running') throw new Error(`sound is ${sound} after the first touch: ${calls}`);
      for (const want of ['fullscreen HTML {"navigationUI":"hide"}', 'lock portrait',
                          'open https://ludoria.example/privacy-policy _blank noopener,noreferrer'])
        if (!calls.includes(want)) throw new Error(`no "${want}" in: ${calls.join('; ')}`);
      await phone.tap('OpenLink');  // full screen is asked for once
      await sleep(200);
      const again = await takeCalls(phone);
      if (again.some((c) => c.startsWith('fullscreen')) || again.filter((c) => c.startsWith('open')).length !== 1)
        throw new Error('a second touch: ' + again.join('; '));
    });

    await check('a touch on a text field focuses the keyboard\'s field inside the touch\'s own handler, a password as one',
                async () => {
      await phone.tap('PressToPlay');
      await phone.tap('IDLoginButtonPressed');
      await phone.centreOf('loginEmail');
      // What has the focus at the end of each touch's handling (the page's handler runs before this one).
      await phone.page.evaluate(() => {
        window.focusAtLift = [];
        window.addEventListener('touchend', () => {
          const e = document.activeElement;
          window.focusAtLift.push(e.id === 'typing' ? e.type : '');
        });
      });
      const cases = [  // where, whether focused while the finger still rests there, and the field at its lift
        ['loginEmail', false, 'text'],
        ['loginPassword', true, 'password'],  // from one field to the next the keyboard stays up
        ['loginEmailDialogTitle', false, ''],  // off the fields the game ends the edit
        ['loginEmail', false, 'text'],
      ];
      try {
        for (const [on, resting, lifted] of cases) {
          const p = await phone.centreOf(on);
          await phone.page.touchscreen.touchStart(p.x, p.y);
          await sleep(300);  // several of the game's frames: its press has been taken
          const held = (await focusedId(phone)) === 'typing';
          await phone.page.touchscreen.touchEnd();
          const atLift = await phone.page.evaluate(() => window.focusAtLift.pop());
          if (held !== resting || atLift !== lifted)
            throw new Error(`${on}: focused while resting ${held}, at the lift "${atLift}"`);
          await sleep(200);
          if (((await focusedId(phone)) === 'typing') !== Boolean(lifted)) throw new Error(`${on}: the focus did not last`);
        }
      } finally {
        await phone.tap('CloseLoginDialog');
      }
      await sleep(300);
      if ((await focusedId(phone)) === 'typing') throw new Error('the keyboard stayed up after the dialog closed');
    });

    await check('signing in as a guest opens the menu', async () => {
      await phone.tap('guestLoginButton');
      await phone.waitScene('MenuScene');
    });

    await check('a share goes to the share sheet, and where there is none the text is copied', async () => {
      for (const answer of ['shared', 'cancelled', 'none']) {
        await phone.page.evaluate((a) => { window.shareAnswer = a; }, answer);
        await phone.tap('ShareText');
        await sleep(400);
        const calls = await takeCalls(phone);
        const want = answer === 'none' ? 'copy ' : 'share ';
        const call = calls.find((c) => c.startsWith(want));
        // The game takes no new share until the last one's sheet has closed: each answer must reach it.
        if (!call || !/ludoria|http/.test(call)) throw new Error(`${answer}: ${calls.join('; ') || 'no call'}`);
      }
    });

    await check('the offline card opens the offline menu and its two-player table', async () => {
      await phone.openOfflineMenu();
      await phone.tap('two_player');
      await phone.waitScene('Ludo_local');
    });

    await check('throwing the die until a pawn may move, and moving it', async () => {
      const start = await pawnRects(phone);
      for (let throwNo = 0; throwNo < 40; ++throwNo) {
        await phone.tap('DiceRollButton');
        await sleep(1300);
        for (const p of PAWNS) if (await phone.rect(buttonOf(p))) await phone.tapAt(...(await centre(phone, p)));
        await sleep(1500);
        const now = await pawnRects(phone);
        if (PAWNS.some((p) => now[p] !== start[p])) return;
      }
      throw new Error('no pawn moved in 40 throws');
    });

    await check('the secret store\'s key is kept only sealed by the browser\'s own key', async () => {
      const files = await phone.page.evaluate(() => ({
        plain: Module.FS.analyzePath('/data/secrets.key').exists,
        sealed: Module.FS.analyzePath('/data/secrets.key.sealed').exists,
      }));
      if (files.plain || !files.sealed) throw new Error(JSON.stringify(files));
    });

    await check('a reload keeps the sign-in: the menu opens without the gate or a touch', async () => {
      await sleep(5500);  // past the page's timed save
      await phone.reload();
      await phone.waitScene('MenuScene', 20000);
    });
  } finally {
    await browser.close();
  }
  console.log(failures ? `${failures} browser test(s) failed` : 'all browser tests passed');
  process.exit(failures ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});

async function centre(phone, name) {
  const r = await phone.rect(buttonOf(name));
  return [r.x + r.w / 2, r.y + r.h / 2];
}
