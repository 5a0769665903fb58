// The browser build's figures on a phone-sized screen (1080x1920) in headless Chromium: download
// sizes, page load to first frame, the game's work per frame on the menu and at the offline table,
// and the page's memory.
//   node figures.js PAGE_URL PAGE_FOLDER [RUNS]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, Phone, sleep } = require('./phone');

const [url, folder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);

function sizes() {
  const out = {};
  for (const f of ['ludo.wasm', 'ludo.js', 'ludo.data', 'index.html', 'ludo_page.js', 'ludo.css']) {
    const bytes = fs.readFileSync(path.join(folder, f));
    out[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 6 }).length };
  }
  return out;
}

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const s = sizes();
  const total = Object.values(s).reduce((a, v) => ({ raw: a.raw + v.raw, gzip: a.gzip + v.gzip }), { raw: 0, gzip: 0 });
  console.log(`wasm: ${kb(s['ludo.wasm'].raw)} raw, ${kb(s['ludo.wasm'].gzip)} gzip`);
  console.log(`everything the page loads: ${kb(total.raw)} raw, ${kb(total.gzip)} gzip ` +
              `(ludo.js ${kb(s['ludo.js'].gzip)}, ludo.data ${kb(s['ludo.data'].gzip)} gzip)`);

  const browser = await launch();
  const firsts = [];
  let menu = null, table = null, memory = null;
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.createBrowserContext();
      const phone = await Phone.open(context, url, 'phone');
      firsts.push(await phone.page.evaluate(() => window.ludoPage.firstFrameMs));
      if (i === runs - 1) {
        await phone.tap('PressToPlay');
        await phone.tap('guestLoginButton');
        await phone.waitScene('MenuScene');
        await sleep(5000);
        menu = await phone.frameTimes();
        await phone.openOfflineMenu();
        await phone.tap('four_player');
        await phone.waitScene('Ludo_local');
        for (let k = 0; k < 4; ++k) {
          await phone.tap('DiceRollButton');
          await sleep(1500);
        }
        table = await phone.frameTimes();
        const m = await phone.page.metrics();
        const wasm = await phone.page.evaluate(() => HEAPU8.length);
        memory = { jsHeap: m.JSHeapUsedSize, wasm };
      }
      await context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(`page load to first frame: median ${median(firsts).toFixed(0)} ms of ${runs} loads ` +
              `(${firsts.map((x) => x.toFixed(0)).join(', ')})`);
  const show = (what, t) => {
    const [mean, worst, n] = t.split(' ');
    console.log(`${what}: ${mean} ms of work per frame on average, ${worst} ms at worst (${n} frames)`);
  };
  show('menu', menu);
  show('offline table, four players, throws and moves', table);
  console.log(`memory: wasm heap ${kb(memory.wasm)}, JavaScript heap ${kb(memory.jsHeap)}`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
