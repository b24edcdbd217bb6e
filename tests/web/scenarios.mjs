// The browser build in headless Chromium, checked against the native tools:
// drawings by pixel against tarvo-render's PNGs, menus and dialogs against
// tarvo-gallery's, saved documents byte for byte against tarvo-render --ls.
//   node scenarios.mjs URL REFERENCE_FOLDER WORK_FOLDER
// REFERENCE_FOLDER holds the native PNGs and documents (made by run.sh).
import fs from 'node:fs';
import path from 'node:path';
import * as b from './browser.mjs';

const [url, refs, work] = process.argv.slice(2);
const ref = (name) => path.join(refs, name);
const gallery = (name) => path.join(refs, 'gallery', name + '.png');
// The drawing window's content stands here on the 640 x 480 screen.
const figureLeft = 10;
const figureTop = 40;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function expectFigure(page, png, label) {
  const result = await b.compareWithPng(page, png, figureLeft, figureTop);
  check(result.differing === 0, `${label}: ${result.differing} pixels differ from ${path.basename(png)}`);
}

async function expectOver(page, png, label) {
  const result = await b.compareWithPng(page, png, 0, 0, gallery('main-windows'));
  check(result.differing === 0,
    `${label}: ${result.differing} pixels differ from ${path.basename(png)} in ${JSON.stringify(result.box)}`);
}

// Replaces the text of the control window's level field and ends the edit.
// Types level into the level field; Return ends the edit and draws.
async function startLevel(page, level) {
  await b.click(page, 560, 111);
  await b.idle(page);
  await page.keyboard.press('End');
  for (let i = 0; i < 5; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(String(level));
  await page.keyboard.press('Enter');
}

async function typeLevel(page, level) {
  await startLevel(page, level);
  await b.idle(page);
}

const scenarios = {
  async 'start shows the default figure'(page) {
    await expectFigure(page, ref('default.png'), 'start');
  },

  async 'whole device pixels on a dense display, clicks where they land'(page) {
    await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1.5 });
    await b.idle(page);
    const width = await page.evaluate(() =>
      document.getElementById('canvas').getBoundingClientRect().width * window.devicePixelRatio);
    check(Math.abs(width - 1280) < 0.01, `the screen is ${width} device pixels wide, not 2 x 640`);
    await b.click(page, 608, 111);  // level up: the figure at level 4
    await b.idle(page);
    await expectFigure(page, ref('level4.png'), 'level 4');
  },

  async 'a menu held open'(page) {
    const title = await b.at(page, 58, 10);
    const firstItem = await b.at(page, 68, 26);
    await page.mouse.move(title.x, title.y);
    await page.mouse.down();
    await page.mouse.move(firstItem.x, firstItem.y, { steps: 4 });
    await b.idle(page);
    await b.saveShot(page, path.join(work, 'menu-held.png'));
    await expectOver(page, gallery('menu-401'), 'File menu');
    // Let go beside the menu: nothing is chosen, the figure is back.
    const away = await b.at(page, 300, 300);
    await page.mouse.move(away.x, away.y, { steps: 4 });
    await page.mouse.up();
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'after the menu');
  },

  async 'a menu let go of outside the browser closes'(page) {
    const title = await b.at(page, 58, 10);
    await page.mouse.move(title.x, title.y);
    await page.mouse.down();
    await b.idle(page);
    // The release happens in another window: this page only loses the focus.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'after the menu');
    const menu = await b.compareWithPng(page, gallery('menu-401'), 0, 0, gallery('main-windows'));
    check(menu.differing > 0, 'the menu is gone');
    await page.mouse.up();
  },

  async 'open an example through the file dialog'(page) {
    // Rows of the list are 12 pixels apart from v 183: ".", "..", COURB.FON,
    // "examples <DIR>"; inside it ".", "..", binary-tree.ls.
    await b.altKey(page, 'KeyO');
    await b.idle(page);
    await b.click(page, 200, 183 + 3 * 12);
    await b.click(page, 435, 200);
    await b.idle(page);
    await b.saveShot(page, path.join(work, 'open-examples.png'));
    await b.click(page, 200, 183 + 2 * 12);
    await b.click(page, 435, 200);
    await b.idle(page);
    await b.saveShot(page, path.join(work, 'opened.png'));
    await expectFigure(page, ref('binary-tree.png'), 'binary tree');
  },

  async 'type a level and draw'(page) {
    await typeLevel(page, 5);
    await b.altKey(page, 'KeyG');
    await b.idle(page);
    await b.saveShot(page, path.join(work, 'level-5.png'));
    await expectFigure(page, ref('level5.png'), 'level 5');
  },

  async 'a press during a long drawing and Stop'(page) {
    // The drawing that Return starts is the long one: waiting for its end
    // first takes longer than the wait allows on a loaded machine.
    await startLevel(page, 14);
    await new Promise((r) => setTimeout(r, 300));
    const before = await page.evaluate(() => window.tarvoState.presents);
    await new Promise((r) => setTimeout(r, 300));
    const during = await page.evaluate(() => window.tarvoState.presents);
    check(during > before, 'the screen is presented while the figure is drawn');
    await b.click(page, 600, 400);
    await b.idle(page, 400, 5000);
    await b.saveShot(page, path.join(work, 'stop-question.png'));
    await expectOver(page, gallery('dialog-602'), 'stop question');
    await page.keyboard.press('Enter');
    // Stopped: the screen comes to rest at once instead of drawing on for long.
    await b.idle(page, 400, 5000);
    await b.saveShot(page, path.join(work, 'stopped.png'));
    const shown = await b.compareWithPng(page, gallery('dialog-602'), 0, 0, gallery('main-windows'));
    check(shown.differing > 0, 'the stop question is gone');
  },

  async 'Save As gives a download with the native bytes, kept for the next visit'(page) {
    await b.altKey(page, 'KeyA');
    await b.idle(page);
    await page.keyboard.press('Enter');  // the proposed name
    await b.idle(page);
    await page.keyboard.press('Enter');  // the level to store
    await b.idle(page);
    const downloads = await page.evaluate(() => window.tarvoState.downloads);
    check(downloads.length === 1 && downloads[0].name === 'default.ls',
      `one download default.ls, got ${JSON.stringify(downloads.map((d) => d.name))}`);
    const native = fs.readFileSync(ref('default.ls'), 'latin1');
    check(downloads[0].text === native, `the saved bytes differ:\n${downloads[0].text}\n---\n${native}`);
    // Kept for the next visit.
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    const kept = await page.evaluate(() =>
      new TextDecoder('latin1').decode(FS.readFile('/tarvo/default.ls')));
    check(kept === native, 'the saved document after a reload');
  },

  async 'a document pasted into the page, copied back as saved, and undone'(page) {
    const text = fs.readFileSync(ref('dragon.ls'), 'latin1');
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.setData('text/plain', text);
      document.getElementById('canvas').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
    }, text);
    await b.idle(page, 400, 10000);
    await expectFigure(page, ref('dragon.png'), 'pasted');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await b.idle(page);
    const copied = await page.evaluate(() => window.tarvoState.copied);
    // The pasted document under the name in force: every line but the name's.
    const withoutName = (t) => t.split('\r\n').filter((_, i) => i !== 1).join('\r\n');
    check(copied !== null && withoutName(copied) === withoutName(text),
      `the copied document differs:\n${copied}\n---\n${text}`);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'undone');
  },

  async 'Export Objects gives a download with the native bytes'(page) {
    await b.altKey(page, 'KeyE');
    await b.idle(page);
    await page.keyboard.press('Enter');  // the proposed name
    await b.idle(page);
    const downloads = await page.evaluate(() => window.tarvoState.downloads);
    check(downloads.length === 1 && downloads[0].name === 'default.qx',
      `one download default.qx, got ${JSON.stringify(downloads.map((d) => d.name))}`);
    const native = fs.readFileSync(ref('default.qx'), 'latin1');
    check(downloads[0].text === native, `the exported bytes differ (${downloads[0].text.length} and ${native.length})`);
  },

  async 'a file dropped on the screen is listed by the Open dialog'(page) {
    const text = fs.readFileSync(ref('dragon.ls'), 'latin1');
    await page.evaluate((text) => {
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'a-dropped.ls'));
      document.getElementById('canvas').dispatchEvent(
        new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, text);
    await page.waitForFunction(() => FS.analyzePath('/tarvo/a-dropped.ls').exists, { timeout: 5000 });
    await b.altKey(page, 'KeyO');
    await b.idle(page);
    await b.click(page, 200, 183 + 2 * 12);
    await b.click(page, 435, 200);
    await b.idle(page);
    await expectFigure(page, ref('dragon.png'), 'the dropped dragon');
  },

  async 'preferences survive a reload'(page) {
    await b.altKey(page, 'KeyP');
    await b.idle(page);
    await b.click(page, 157, 207);  // "Start with Auto Redraw on"
    await b.idle(page);
    await b.saveShot(page, path.join(work, 'prefs-changed.png'));
    await b.click(page, 446, 287);  // OK
    await b.idle(page);
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    await b.idle(page);
    const kept = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/tarvo/Tarvo.Prf')));
    check(kept === '0002000000\r\n11:00pm\r\n', `preferences after the reload: ${JSON.stringify(kept)}`);
    await b.altKey(page, 'KeyP');
    await b.idle(page);
    const result = await b.compareWithPng(page, path.join(work, 'prefs-changed.png'));
    check(result.differing === 0, `the preferences dialog after the reload: ${result.differing} pixels differ`);
  },

  async 'an unconfirmed preferences dialog is not kept'(page) {
    await b.altKey(page, 'KeyP');
    await b.idle(page);
    await b.click(page, 157, 207);  // "Start with Auto Redraw on", not confirmed
    await b.idle(page);
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    const kept = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/tarvo/Tarvo.Prf')));
    check(kept === '0002010000\r\n11:00pm\r\n', `preferences after the reload: ${JSON.stringify(kept)}`);
  },

  async 'a file given to the bar is opened by the program and kept'(page) {
    const given = path.join(work, 'a-dragon.ls');
    fs.copyFileSync(ref('dragon.ls'), given);
    const input = await page.$('#file');
    await input.uploadFile(given);
    await page.waitForFunction(() => FS.analyzePath('/tarvo/a-dragon.ls').exists, { timeout: 5000 });
    // Twice: once given, once after a reload, from the kept copy.
    for (const round of ['given', 'after a reload']) {
      // Rows: ".", "..", then a-dragon.ls before COURB.FON.
      await b.altKey(page, 'KeyO');
      await b.idle(page);
      await b.click(page, 200, 183 + 2 * 12);
      await b.click(page, 435, 200);
      await b.idle(page);
      await expectFigure(page, ref('dragon.png'), `the given dragon, ${round}`);
      if (round === 'given') {
        await page.reload();
        await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
        await b.idle(page);
      }
    }
  },

  async 'F12, quit and start again'(page) {
    await b.click(page, 500, 400);  // the desktop: nothing happens
    await page.keyboard.press('F12');
    await b.altKey(page, 'KeyQ');
    // The click and F12 changed nothing: no question before quitting.
    await page.waitForFunction(() => window.tarvoState.ended, { timeout: 5000 });
    const names = await page.evaluate(() => window.tarvoState.downloads.map((d) => d.name));
    check(names.includes('tarvo-1.png'), `F12 gives tarvo-1.png, got ${JSON.stringify(names)}`);
    const restart = await page.evaluate(() => {
      const ended = document.getElementById('ended');
      return !ended.hidden && ended.textContent.includes('Start again');
    });
    check(restart, 'the page offers to start again');
    await page.click('#restart');
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready && !window.tarvoState.ended,
      { timeout: 20000 });
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'started again');
  },
};

const only = process.env.TARVO_WEB_ONLY;
const browser = await b.launch();
let passed = 0;
let failed = 0;
try {
  for (const [name, run] of Object.entries(scenarios)) {
    if (only && !name.includes(only)) continue;
    const started = Date.now();
    const context = await browser.createBrowserContext();
    let page = null;
    try {
      page = await b.openProgram(browser, url, context);
      await run(page);
      check(page.errors.length === 0, `page errors: ${page.errors.join('; ')}`);
      console.log(`ok: ${name} (${Date.now() - started} ms)`);
      passed++;
    } catch (e) {
      console.log(`FAIL: ${name}: ${e.message}`);
      if (page) await b.saveShot(page, path.join(work, 'failed-' + name.replace(/\W+/g, '-') + '.png')).catch(() => {});
      failed++;
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
