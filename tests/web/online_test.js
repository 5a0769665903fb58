// Online play through ludo-server from a phone's browser. First a quick game over wss:// from a
// page served over https:// (both with a certificate of the test's own, which only this Chromium
// trusts): the phone signs in and plays against a bot. Then a quick game between two phones' browsers (over the WebSocket listener) and
// one desktop `ludo --headless` (over TCP): all three meet in one room, play, and every board a
// browser shows is one the desktop showed too.
//   node online_test.js PAGE_URL BUILD_DIR WORK_DIR
'use strict';

const { execFileSync, spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { launch, Phone, sleep } = require('./phone');

const [pageUrl, buildDir, work] = process.argv.slice(2);
if (!work) {
  console.error('usage: node online_test.js PAGE_URL BUILD_DIR WORK_DIR');
  process.exit(2);
}

const children = [];
function start(cmd, args, log) {
  const out = fs.openSync(path.join(work, log), 'w');
  const child = spawn(cmd, args, { cwd: work, stdio: ['ignore', out, out] });
  children.push(child);
  return child;
}
function waitFor(file, pattern, ms) {
  const until = Date.now() + ms;
  return (async () => {
    while (Date.now() < until) {
      const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
      const m = text.match(pattern);
      if (m) return m;
      await sleep(100);
    }
    throw new Error(`nothing like ${pattern} in ${file}:\n${fs.existsSync(file) ? fs.readFileSync(file, 'utf8').slice(-2000) : ''}`);
  })();
}

// A certificate for 127.0.0.1 made for this run, and the SHA-256 of its public key: Chromium is told
// to accept that key alone, so no other certificate check is loosened.
function makeCertificate(dir) {
  const cert = path.join(dir, 'cert.pem'), key = path.join(dir, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
                           '-keyout', key, '-out', cert, '-days', '2', '-subj', '/CN=127.0.0.1',
                           '-addext', 'subjectAltName=IP:127.0.0.1'], { stdio: 'ignore' });
  const spki = new crypto.X509Certificate(fs.readFileSync(cert)).publicKey.export({ type: 'spki', format: 'der' });
  return { cert, key, spki: crypto.createHash('sha256').update(spki).digest('base64') };
}

async function toMenu(phone, card) {
  await phone.waitScene('LoginSplash');
  await phone.tap('PressToPlay');
  await phone.tap('guestLoginButton');
  await phone.waitScene('MenuScene');
  for (let i = 0; i < 6; ++i) {
    const r = await phone.rect(card);
    if (r && r.x > 150 && r.x + r.w < 930) return;
    await phone.swipe(800, 280, 1150);
  }
}

async function startQuickGame(phone, card) {
  await phone.tap(card);
  // An advert comes up over the configuration and, the first time, how to play over that: both go
  // before the start (an advert's close may wait out its countdown).
  await sleep(300);
  for (let i = 0; i < 30; ++i) {
    if (await phone.rect('HowToPlayOnlineSkip')) await phone.tap('HowToPlayOnlineSkip');
    else if (await phone.rect('AdInterstitialClose')) await phone.tap('AdInterstitialClose');
    else break;
    await sleep(200);
  }
  await phone.tap('startGame');
}

// Plays the phone's own turns (die, then any pawn that may move) and records every board it shows.
function playAndWatch(phone, boards, stop) {
  const watch = (async () => {
    while (!stop.now) {
      const line = await phone.page.evaluate(() => Module.ccall('ludo_board_line', 'string', [], [])).catch(() => '');
      if (line) boards.add(line);
      await sleep(100);
    }
  })();
  const play = (async () => {
    while (!stop.now) {
      if (await phone.rect('PlayersDices0')) await phone.tap('PlayersDices0', 100).catch(() => {});
      await sleep(1200);
      for (const n of ['I', 'II', 'III', 'IV']) if (await phone.rect('Pawn0_' + n)) await phone.tap('Pawn0_' + n, 100).catch(() => {});
      await sleep(600);
    }
  })();
  return Promise.all([watch, play]);
}

const players = (line) => (line.match(/[0-9A-F]{16} \[/g) || []).length;
const seats = (line) => (line ? line.split(' | ').length : 0);

// One phone, its page from https:// and its link over wss://, signs in as a guest, asks for a
// two-player quick game, meets a bot, and plays until its turn has come round again (its throw
// went out and the bot's came back).
async function secureQuickGame(browser, tls) {
  const server = start(path.join(buildDir, 'ludo-server'),
                       ['--listen', '127.0.0.1:0', '--ws-listen', '127.0.0.1:0', '--tls-cert', tls.cert, '--tls-key',
                        tls.key, '--data', path.join(work, 'wss-server')],
                       'wss-server.log');
  const site = start('python3', [path.join(__dirname, '..', '..', 'scripts', 'web_serve.py'), path.join(buildDir, 'web'),
                                 '0', tls.cert, tls.key], 'https-site.log');
  const context = await browser.createBrowserContext();
  try {
    const port = (await waitFor(path.join(work, 'wss-server.log'), /browsers on wss:\/\/[0-9.]+:(\d+)/, 10000))[1];
    const page = (await waitFor(path.join(work, 'https-site.log'), /https:\/\/localhost:(\d+)\//, 10000))[1];
    const phone = await Phone.open(context, `https://127.0.0.1:${page}/?server=wss://127.0.0.1:${port}`, 'dan');
    await toMenu(phone, 'player2');
    await startQuickGame(phone, 'player2');
    await phone.waitScene('GameScene', 30000);
    const board = await phone.page.evaluate(() => Module.ccall('ludo_board_line', 'string', [], []));
    if (seats(board) !== 2) throw new Error(`not a two-player match: "${board}"`);
    // The arrow over the phone's die shows while its turn lasts.
    let turns = 0, mine = false;
    const until = Date.now() + 40000;
    while (turns < 2 && Date.now() < until) {
      const now = Boolean(await phone.rect('arrowObject0'));
      if (now && !mine) ++turns;
      mine = now;
      if (now) {
        await phone.tap('PlayersDices0', 100).catch(() => {});
        await sleep(1200);
        for (const n of ['I', 'II', 'III', 'IV']) if (await phone.rect('Pawn0_' + n)) await phone.tap('Pawn0_' + n, 100).catch(() => {});
      }
      await sleep(200);
    }
    if (turns < 2) throw new Error(`the phone's turn came ${turns} time(s) in 40 s`);
    console.log('ok - a phone on an https:// page signed in over wss:// and played a quick game against a bot');
  } finally {
    server.kill('SIGTERM');
    site.kill('SIGTERM');
    await context.close();
  }
}

(async () => {
  let failed = false;
  const tls = makeCertificate(work);
  const browser = await launch([`--ignore-certificate-errors-spki-list=${tls.spki}`]);
  try {
    await secureQuickGame(browser, tls);
  } catch (e) {
    failed = true;
    console.log(`not ok - a quick game over wss://: ${e.message}`);
    const file = path.join(work, 'wss-server.log');
    if (fs.existsSync(file)) console.log('--- wss-server.log\n' + fs.readFileSync(file, 'utf8').split('\n').slice(-20).join('\n'));
  }
  try {
    const server = start(path.join(buildDir, 'ludo-server'),
                         ['--listen', '127.0.0.1:0', '--ws-listen', '127.0.0.1:0', '--data', path.join(work, 'server')],
                         'server.log');
    const tcp = (await waitFor(path.join(work, 'server.log'), /listening on [0-9.]+:(\d+)/, 10000))[1];
    const ws = (await waitFor(path.join(work, 'server.log'), /browsers on ws:\/\/[0-9.]+:(\d+)/, 10000))[1];
    const url = `${pageUrl}?server=ws://127.0.0.1:${ws}`;

    const phones = [];
    for (const name of ['ann', 'ben']) {
      const context = await browser.createBrowserContext();
      phones.push(await Phone.open(context, url, name));
    }
    for (const p of phones) await toMenu(p, 'player4');

    const desktop = start(path.join(buildDir, 'ludo'),
                          ['--headless', '--server', `127.0.0.1:${tcp}`, '--data', path.join(work, 'cat-data'), '--script',
                           path.join(__dirname, 'desktop_player.scn')],
                          'cat.out');
    await waitFor(path.join(work, 'cat-ready'), /yes/, 30000);
    // All three ask for the same quick game at once, so that they meet before bots fill the seats.
    fs.writeFileSync(path.join(work, 'go'), 'yes');
    await Promise.all(phones.map((p) => startQuickGame(p, 'player4')));
    for (const p of phones) await p.waitScene('GameScene', 60000);

    const stop = { now: false };
    const seen = phones.map(() => new Set());
    const playing = phones.map((p, i) => playAndWatch(p, seen[i], stop));
    await new Promise((resolve) => desktop.on('exit', resolve));
    stop.now = true;
    await Promise.all(playing);

    const desktopBoards = new Set(fs.readFileSync(path.join(work, 'cat.out'), 'utf8').split('\n')
      .filter((l) => l.startsWith('board: ')).map((l) => l.slice(7)));
    const last = [...desktopBoards].pop() || '';
    // A board changes only when a pawn moves, and a pawn leaves its yard only on a six: the match
    // has been played once two moves have been seen.
    if (desktopBoards.size < 3) throw new Error(`the desktop saw only ${desktopBoards.size} boards`);
    if (players(last) < 3) throw new Error(`the three players are not in one match: ${last}`);
    phones.forEach((p, i) => {
      const strange = [...seen[i]].filter((b) => !desktopBoards.has(b));
      if (seen[i].size < 3) throw new Error(`${p.name} saw only ${seen[i].size} boards`);
      if (strange.length) throw new Error(`${p.name} showed boards the desktop never did: ${strange.slice(0, 3).join(' / ')}`);
    });
    console.log(`ok - two browsers and a desktop played one match through ludo-server: ${desktopBoards.size} boards ` +
                `on the desktop, ${seen.map((s) => s.size).join(' and ')} seen in the browsers, all of them the desktop's`);
    server.kill('SIGTERM');
  } catch (e) {
    failed = true;
    console.log(`not ok - an online match between browsers and a desktop: ${e.message}`);
    for (const f of ['server.log', 'cat.out']) {
      const file = path.join(work, f);
      if (fs.existsSync(file)) console.log(`--- ${f}\n` + fs.readFileSync(file, 'utf8').split('\n').slice(-20).join('\n'));
    }
  } finally {
    for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
    await browser.close();
  }
  process.exit(failed ? 1 : 0);
})();
