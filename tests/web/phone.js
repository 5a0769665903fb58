// A phone in headless Chromium for the browser build: touch, a 1080x1920 screen, and the game's
// read-only page hooks (scene name, where an object lies) to find what to touch.
'use strict';

const puppeteer = require('puppeteer-core');

const CANVAS_W = 1080, CANVAS_H = 1920;
const PHONE = {
  viewport: { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/120.0 Mobile Safari/537.36',
};

// `extraArgs`: more of Chromium's switches (a test's own certificate to trust, say).
async function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // WebGL on the CPU (no GPU on a CI machine), and no sound device needed.
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--mute-audio', ...extraArgs],
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Phone {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('pageerror: ' + e.message));
  }

  // `shim`: a function run in the page before any of its scripts, at every load.
  static async open(context, url, name, shim = null) {
    const page = await context.newPage();
    await page.emulate(PHONE);
    if (shim) await page.evaluateOnNewDocument(shim);
    const phone = new Phone(page, name);
    await phone.goto(url);
    return phone;
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'load' });
    await this.firstFrame();
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.firstFrame();
  }

  async firstFrame() {
    await this.page.waitForFunction(() => window.ludoPage && window.ludoPage.firstFrameMs !== null,
                                    { timeout: 30000 });
    return this.page.evaluate(() => window.ludoPage.firstFrameMs);
  }

  scene() { return this.page.evaluate(() => Module.ccall('ludo_scene_name', 'string', [], [])); }

  async waitScene(name, timeoutMs = 20000) {
    const until = Date.now() + timeoutMs;
    let now = '';
    while (Date.now() < until) {
      now = await this.scene();
      if (now === name) return;
      await sleep(100);
    }
    throw new Error(`${this.name}: scene "${now}" instead of "${name}"\n  ${this.log.slice(-15).join('\n  ')}`);
  }

  // The object's rectangle on the canvas, or null when no active object has that name.
  async rect(name) {
    const text = await this.page.evaluate((n) => Module.ccall('ludo_object_rect', 'string', ['string'], [n]), name);
    if (!text) return null;
    const [x, y, w, h] = text.split(' ').map(Number);
    return { x, y, w, h };
  }

  // Canvas units to the page's CSS pixels (the canvas is fitted and centred in the element).
  async toPage(cx, cy) {
    return this.page.evaluate((cx, cy, W, H) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const s = Math.min(r.width / W, r.height / H);
      return { x: r.left + (r.width - W * s) / 2 + cx * s, y: r.top + (r.height - H * s) / 2 + cy * s };
    }, cx, cy, CANVAS_W, CANVAS_H);
  }

  async tapAt(cx, cy) {
    const p = await this.toPage(cx, cy);
    await this.page.touchscreen.tap(p.x, p.y);
    await sleep(120);
  }

  // The centre of the named object on the page, once it is on show.
  async centreOf(name, timeoutMs = 5000) {
    const until = Date.now() + timeoutMs;
    let r = null;
    while (!(r = await this.rect(name)) && Date.now() < until) await sleep(100);
    if (!r) throw new Error(`${this.name}: no object "${name}" to touch in "${await this.scene()}"`);
    return this.toPage(r.x + r.w / 2, r.y + r.h / 2);
  }

  async tap(name, timeoutMs = 5000) {
    const p = await this.centreOf(name, timeoutMs);
    await this.page.touchscreen.tap(p.x, p.y);
    await sleep(120);
  }

  // Touches the named object if it comes up within `waitMs` (a first-time help, an advert).
  async dismiss(name, waitMs = 500) {
    const until = Date.now() + waitMs;
    while (Date.now() < until) {
      if (await this.rect(name)) return this.tap(name);
      await sleep(100);
    }
  }

  async swipe(fromX, toX, y) {
    const a = await this.toPage(fromX, y), b = await this.toPage(toX, y);
    await this.page.touchscreen.touchStart(a.x, a.y);
    for (let i = 1; i <= 8; ++i) {
      await this.page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / 8, a.y);
      await sleep(16);
    }
    await this.page.touchscreen.touchEnd();
    await sleep(600);
  }

  // From the online menu: the cards slide sideways until the offline card's button is on show, then
  // it opens the offline menu (past its first-time how to play).
  async openOfflineMenu() {
    for (let i = 0; i < 6; ++i) {
      const r = await this.rect('playeroff');
      if (r && r.x > 150 && r.x + r.w < 930) break;
      await this.swipe(800, 280, 1150);
    }
    await this.tap('playeroff');
    await this.waitScene('Main_Menu_local');
    await this.dismiss('HowToPlayOfflineClose');
  }

  frameTimes() { return this.page.evaluate(() => Module.ccall('ludo_frame_times', 'string', [], [])); }
}

module.exports = { launch, Phone, sleep };
