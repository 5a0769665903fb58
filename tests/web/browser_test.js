// The browser build on a phone in headless Chromium: the privacy gate, a guest sign-in, the offline
// table from the menu's cards with a throw and a move, and a reload that keeps the sign-in.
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
      phone = await Phone.open(context, url, 'phone');
      const ms = await phone.page.evaluate(() => window.ludoPage.firstFrameMs);
      await phone.waitScene('LoginSplash');
      if (!(await phone.rect('PressToPlay'))) throw new Error('no privacy gate on a first start');
      if (!phone.log.some((l) => /SDL's opengles2 renderer/.test(l)))
        throw new Error('not drawn through WebGL: ' + phone.log.filter((l) => /renderer/.test(l)).join('; '));
      if (ms > 2000) throw new Error(`first frame ${Math.round(ms)} ms after the page started loading`);
    });

    await check('accepting the gate and signing in as a guest opens the menu', async () => {
      await phone.tap('PressToPlay');
      await phone.tap('guestLoginButton');
      await phone.waitScene('MenuScene');
    });

    await check('the offline card opens the offline menu and its two-player table', async () => {
      // The cards slide sideways: swipe until the offline card's button is on show.
      for (let i = 0; i < 6; ++i) {
        const r = await phone.rect('playeroff');
        if (r && r.x > 150 && r.x + r.w < 930) break;
        await phone.swipe(800, 280, 1150);
      }
      await phone.tap('playeroff');
      await phone.waitScene('Main_Menu_local');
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
