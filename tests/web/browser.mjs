// Headless Chromium with the page of the browser build: launching, the
// program's screen coordinates, waiting for the program to be idle, and
// pixel comparisons with the native tools' PNGs.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.join(process.env.TARVO_WEB_MODULES, 'x.js'));
const puppeteer = require('puppeteer-core');

// Debian's wrapper script starts this binary; puppeteer needs the binary itself.
export function chromiumBinary() {
  for (const candidate of [process.env.TARVO_CHROMIUM, '/usr/lib/chromium/chromium']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium binary found');
}

export async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--mute-audio',
    // More flags for a measurement or a look inside (--js-flags=...), blank-separated.
    ...(process.env.TARVO_CHROMIUM_FLAGS ? process.env.TARVO_CHROMIUM_FLAGS.split(' ') : [])];
  // Chromium refuses to start as root with its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumBinary(), headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(process.env.TARVO_WEB_WORK, 'profile-')) });
}

// A context of its own (own storage) whose downloads go into folder.
export async function downloadingContext(browser, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const context = await browser.createBrowserContext({
    downloadBehavior: { policy: 'allow', downloadPath: folder } });
  context.downloadFolder = folder;
  return context;
}

// The bytes of a finished download of name (size bytes long), as the
// browser wrote it into the page's context's download folder.
export async function downloaded(page, name, size, timeoutMs = 60000) {
  const file = path.join(page.browserContext().downloadFolder, name);
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (fs.existsSync(file) && fs.statSync(file).size === size) return fs.readFileSync(file);
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download ${name} of ${size} bytes`);
}

// Memory of the whole browser in bytes (every process's resident set), after
// a garbage collection of page's scripts.
export async function browserMemory(browser, page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
  await new Promise((r) => setTimeout(r, 500));
  const root = browser.process().pid;
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.substring(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid, hops = 0; p > 1 && hops < 50; p = parents.get(p) ?? 0, hops++) {
      if (p === root) return true;
    }
    return false;
  };
  let total = 0;
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const match = /VmRSS:\s+(\d+) kB/.exec(status);
      if (match) total += Number(match[1]) * 1024;
    } catch { /* gone meanwhile */ }
  }
  return total;
}

// A page of its own (own storage) showing the program, started and idle.
export async function openProgram(browser, url, context = null) {
  const ctx = context ?? await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  // Leaving a page with unsaved changes is asked first: yes, unless the
  // scenario wants to stay (page.stayOnLeave). Counted in page.leaveQuestions.
  page.leaveQuestions = 0;
  page.stayOnLeave = false;
  page.on('dialog', async (dialog) => {
    if (dialog.type() !== 'beforeunload') return;
    page.leaveQuestions++;
    await (page.stayOnLeave ? dialog.dismiss() : dialog.accept());
  });
  await page.setViewport({ width: 1300, height: 1000 });
  await page.goto(url);
  // A machine busy with other tests can take long to compile the program.
  await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 60000 });
  await idle(page);
  return page;
}

// Waits until the screen has not changed for a while: the program waits for input.
export async function idle(page, quietMs = 250, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = -1;
  let since = Date.now();
  while (Date.now() < end) {
    const presents = await page.evaluate(() => window.tarvoState.presents);
    if (presents !== last) { last = presents; since = Date.now(); }
    else if (Date.now() - since >= quietMs) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('the program did not come to rest');
}

// Page coordinates of the middle of screen pixel (h, v).
export async function at(page, h, v) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width };
  });
  const scale = box.width / 640;
  return { x: box.left + (h + 0.5) * scale, y: box.top + (v + 0.5) * scale };
}

// A click as a person makes it, then a wait until the program has handled
// it: two clicks in the same few milliseconds are not what the toolkit's
// press tracking is made for.
export async function click(page, h, v) {
  const p = await at(page, h, v);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await new Promise((r) => setTimeout(r, 30));
  await page.mouse.up();
  await idle(page, 150);
}

// Clicks the control window's level field and types level over its text;
// Return, which ends the edit and draws, is the caller's.
export async function typeIntoLevelField(page, level) {
  await click(page, 560, 111);
  await idle(page);
  await page.keyboard.press('End');
  for (let i = 0; i < 5; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(String(level));
}

export async function altKey(page, code) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(code);
  await page.keyboard.up('Alt');
}

// In the page: the ImageData of a PNG at a URL (source text, evaluated there).
const decodePng = `(async (url) => {
  const image = new Image();
  image.src = url;
  await image.decode();
  const c = document.createElement('canvas');
  c.width = image.width;
  c.height = image.height;
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  return g.getImageData(0, 0, c.width, c.height);
})`;

// The canvas's pixels compared with a PNG of the native tools, placed with
// its top left at screen (left, top). With a base PNG, only the box where
// the PNG differs from the base is compared (a menu or dialog over the
// windows). Answers the number of differing pixels and the box.
export async function compareWithPng(page, pngPath, left = 0, top = 0, basePath = null) {
  const toUrl = (p) => 'data:image/png;base64,' + fs.readFileSync(p).toString('base64');
  return page.evaluate(async (png, base, left, top, decode) => {
    const pixels = eval(decode);
    const want = await pixels(png);
    let box = { left: 0, top: 0, right: want.width - 1, bottom: want.height - 1 };
    if (base) {
      const under = await pixels(base);
      box = { left: want.width, top: want.height, right: -1, bottom: -1 };
      for (let y = 0; y < want.height; y++) {
        for (let x = 0; x < want.width; x++) {
          const i = (y * want.width + x) * 4;
          if (want.data[i] !== under.data[i] || want.data[i + 1] !== under.data[i + 1] ||
              want.data[i + 2] !== under.data[i + 2]) {
            box.left = Math.min(box.left, x); box.right = Math.max(box.right, x);
            box.top = Math.min(box.top, y); box.bottom = Math.max(box.bottom, y);
          }
        }
      }
      if (box.right < 0) return { differing: -1, box };
    }
    const have = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480);
    // Over a base, only what the picture draws over it counts: the rest of
    // the box is the base, which the page may show otherwise (a figure).
    const under = base ? await pixels(base) : null;
    let differing = 0;
    for (let y = box.top; y <= box.bottom; y++) {
      for (let x = box.left; x <= box.right; x++) {
        const i = (y * want.width + x) * 4;
        if (under && want.data[i] === under.data[i] && want.data[i + 1] === under.data[i + 1] &&
            want.data[i + 2] === under.data[i + 2]) continue;
        const j = ((y + top) * 640 + x + left) * 4;
        if (want.data[i] !== have.data[j] || want.data[i + 1] !== have.data[j + 1] ||
            want.data[i + 2] !== have.data[j + 2]) differing++;
      }
    }
    return { differing, box };
  }, toUrl(pngPath), basePath ? toUrl(basePath) : null, left, top, decodePng);
}

// The number of pixels of a PNG (base64) that are none of the canvas's own colours.
export async function pixelsOfOtherColours(page, png) {
  return page.evaluate(async (png, decode) => {
    const seen = (await eval(decode)('data:image/png;base64,' + png)).data;
    const own = new Set();
    const screen = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < screen.length; i += 4) own.add((screen[i] << 16) | (screen[i + 1] << 8) | screen[i + 2]);
    let count = 0;
    for (let i = 0; i < seen.length; i += 4) {
      if (!own.has((seen[i] << 16) | (seen[i + 1] << 8) | seen[i + 2])) count++;
    }
    return count;
  }, png, decodePng);
}

// The canvas as a PNG file, to look at.
export async function saveShot(page, file) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
}
