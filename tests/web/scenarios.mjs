// The browser build in headless Chromium, checked against the native tools:
// drawings by pixel against tarvo-render's PNGs, menus and dialogs against
// tarvo-gallery's, saved documents byte for byte against tarvo-render --ls.
//   node scenarios.mjs URL REFERENCE_FOLDER WORK_FOLDER ISOLATED_URL
// REFERENCE_FOLDER holds the native PNGs and documents (made by run.sh);
// URL's page is the one-thread build, ISOLATED_URL's (cross-origin isolated)
// the threaded one.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import * as b from './browser.mjs';

const [url, refs, work, isolatedUrl] = process.argv.slice(2);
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

// Something (an alert, a dialog) is shown over the figure png, which is back
// once key has closed it; the screen is kept as shot.
async function expectShownOverFigure(page, png, shot, key, label) {
  await b.saveShot(page, path.join(work, shot));
  const shown = await b.compareWithPng(page, png, figureLeft, figureTop);
  check(shown.differing > 0, `${label}: nothing over the figure`);
  await page.keyboard.press(key);
  await b.idle(page);
  await expectFigure(page, png, `after ${label}`);
}

// Types level into the level field; Return ends the edit and draws.
async function startLevel(page, level) {
  await b.typeIntoLevelField(page, level);
  await page.keyboard.press('Enter');
}

async function typeLevel(page, level) {
  await startLevel(page, level);
  await b.idle(page);
}

// Export Objects under name (its extension chooses the format), at the level in force.
async function exportAs(page, name, quietMs = 250) {
  await b.altKey(page, 'KeyE');
  await b.idle(page);
  for (let i = 0; i < 30; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await b.idle(page, quietMs, 120000);
}

// Level 13 drawn, Escape during it: the stop question; Go on draws the
// figure to its end, as native.
async function escapeAndGoOnAtLevel13(page, shot, label) {
  await startLevel(page, 13);
  await new Promise((r) => setTimeout(r, 200));
  await page.keyboard.press('Escape');
  await b.idle(page, 400, 5000);
  await expectOver(page, gallery('dialog-602'), `stop question ${label}`);
  await b.click(page, 298, 265);  // Go on
  await b.idle(page, 1000, 90000);
  await b.saveShot(page, path.join(work, shot));
  await expectFigure(page, ref('level13.png'), `level 13 drawn on to its end ${label}`);
}

const downloadNames = (page) => page.evaluate(() => window.tarvoState.downloads.map((d) => d.name));

// The downloads once the screenshot's picture is made: the browser makes it
// off the page's turn, later on a loaded machine.
async function downloadNamesOnceShot(page) {
  await page.waitForFunction(() => window.tarvoState.downloads.length > 0, { timeout: 10000 })
    .catch(() => {});
  return downloadNames(page);
}

// The program's folder as the page's file system holds it.
const folderNames = (page) => page.evaluate(() => FS.readdir('/tarvo'));

// A file from the page's server as a client asking with these headers sees it.
function fetchRaw(address, headers) {
  return new Promise((resolve, reject) => {
    http.get(address, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const scenarios = {
  async 'start shows the default figure'(page) {
    await expectFigure(page, ref('default.png'), 'start');
  },

  async 'the server compresses the program\'s files; an isolated page draws on threads'(page) {
    // Not isolated: the one-thread build.
    const build = (p) => p.evaluate(() => ({
      isolated: window.crossOriginIsolated,
      script: [...document.scripts].map((s) => s.getAttribute('src')).filter(Boolean),
      shared: typeof SharedArrayBuffer !== 'undefined' && HEAPU8.buffer instanceof SharedArrayBuffer,
    }));
    const single = await build(page);
    check(!single.isolated && !single.shared && single.script.join() === 'tarvo.js',
      `the one-thread build without isolation: ${JSON.stringify(single)}`);
    await page.goto(isolatedUrl);
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 60000 });
    await b.idle(page);
    const threaded = await build(page);
    check(threaded.isolated && threaded.shared && threaded.script.join() === 'threads/tarvo.js',
      `the threaded build where isolated: ${JSON.stringify(threaded)}`);
    const sizes = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => /\/tarvo\.(wasm|data|js)$/.test(e.name))
      .map((e) => ({ name: e.name, encoded: e.encodedBodySize, decoded: e.decodedBodySize })));
    check(sizes.length === 3, `three files of the program loaded, got ${JSON.stringify(sizes)}`);
    for (const s of sizes) {
      check(s.encoded > 0 && s.encoded < 0.9 * s.decoded, `${s.name} came compressed: ${s.encoded} of ${s.decoded} bytes`);
    }
    // The deepest level on threads: the same figure; the stop question
    // comes and Go on draws on to the end.
    await expectFigure(page, ref('default.png'), 'start on threads');
    await escapeAndGoOnAtLevel13(page, 'threads-13.png', 'on threads');
    // Whoever takes no gzip gets the same bytes plain.
    for (const name of ['tarvo.wasm', 'threads/tarvo.wasm']) {
      const address = new URL(name, url).href;
      const plain = await fetchRaw(address, {});
      const refused = await fetchRaw(address, { 'accept-encoding': 'gzip;q=0, deflate' });
      const zipped = await fetchRaw(address, { 'accept-encoding': 'deflate, gzip' });
      check(!plain.headers['content-encoding'] && !refused.headers['content-encoding'],
        `${name}: no compression unless the client takes it`);
      check(plain.headers['content-type'] === 'application/wasm', `${name}: type ${plain.headers['content-type']}`);
      check(zipped.headers['content-encoding'] === 'gzip', `${name}: gzip when the client takes it`);
      check(zlib.gunzipSync(zipped.body).equals(plain.body) && refused.body.equals(plain.body),
        `${name}: the same bytes however they come`);
    }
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

  async 'Escape and Go on during a long drawing, then step mode'(page) {
    // The page's walk returns to the level loop at each poll, which yields
    // there: the question, its answer and the rest of the figure as on the desktop.
    await escapeAndGoOnAtLevel13(page, 'gone-on.png', 'after Escape');
    // Step mode: the step window follows every symbol, Space steps on,
    // Escape asks, Stop ends the drawing.
    await b.altKey(page, 'KeyM');
    await b.idle(page);
    await startLevel(page, 2);
    await b.idle(page, 400, 5000);
    const shot = async (name) => {
      await b.saveShot(page, path.join(work, name));
      return fs.readFileSync(path.join(work, name));
    };
    const first = await shot('step-1.png');
    await page.keyboard.press('Space');
    await b.idle(page, 400, 5000);
    const second = await shot('step-2.png');
    check(!first.equals(second), 'a space steps on: the step window shows the next symbol');
    await page.keyboard.press('Escape');
    await b.idle(page, 400, 5000);
    await expectOver(page, gallery('dialog-602'), 'stop question in step mode');
    await page.keyboard.press('Enter');
    await b.idle(page, 400, 5000);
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
    const saved = (await b.downloaded(page, 'default.ls', downloads[0].size)).toString('latin1');
    check(saved === native, `the saved bytes differ:\n${saved}\n---\n${native}`);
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
    const native = fs.readFileSync(ref('default.qx'));
    const exported = await b.downloaded(page, 'default.qx', downloads[0].size);
    check(exported.equals(native), `the exported bytes differ (${exported.length} and ${native.length})`);
  },

  async 'a level-12 export is handed over from the file system, not copied'(page) {
    const before = await b.browserMemory(page.browser(), page);
    await typeLevel(page, 12);
    await exportAs(page, 'koch.obj', 1000);
    // Past 500 MB the program asks first ("Export it?"): yes.
    if ((await downloadNames(page)).length === 0) {
      await page.keyboard.press('Enter');
      await b.idle(page, 1000, 120000);
    }
    const downloads = await page.evaluate(() => window.tarvoState.downloads);
    check(downloads.length === 1 && downloads[0].name === 'koch.obj' &&
      JSON.stringify(Object.keys(downloads[0])) === '["name","size"]',
      `one download koch.obj by name and size, got ${JSON.stringify(downloads)}`);
    const size = downloads[0].size;
    const held = await page.evaluate(() => FS.stat('/tarvo/koch.obj').size);
    check(held === size && size > 100e6, `the file system holds ${held} bytes, the download ${size}`);
    const file = path.join(page.browserContext().downloadFolder, 'koch.obj');
    await b.downloaded(page, 'koch.obj', size, 120000);
    fs.rmSync(file);
    const after = await b.browserMemory(page.browser(), page);
    const grown = after - before;
    console.log(`  memory: ${(before / 1e6).toFixed(0)} MB before, ${(after / 1e6).toFixed(0)} MB after ` +
      `a ${(size / 1e6).toFixed(0)} MB export (${(grown / size).toFixed(2)} x)`);
    check(grown < 1.2 * size, `the browser grew by ${(grown / 1e6).toFixed(0)} MB for a ${(size / 1e6).toFixed(0)} MB file`);
  },

  async 'the file system keeps the last three exports, the bar names and sizes'(page) {
    const names = ['a.svg', 'b.svg', 'c.qx', 'd.obj'];
    for (const name of names) await exportAs(page, name);
    check(JSON.stringify(await downloadNames(page)) === JSON.stringify(names),
      `downloads ${JSON.stringify(await downloadNames(page))}`);
    const held = await folderNames(page);
    check(!held.includes('a.svg') && ['b.svg', 'c.qx', 'd.obj'].every((n) => held.includes(n)),
      `the program's folder holds ${JSON.stringify(held)}`);
    const sizes = await page.evaluate(() => window.tarvoState.downloads.map((d) => d.size));
    const bar = await page.$$eval('#downloads a', (links) => links.map((a) => a.textContent));
    check(bar.length === 4 && names.every((n) => bar.some((t) => t.startsWith(n + ' ('))),
      `the bar lists ${JSON.stringify(bar)}`);
    // Taken again from the bar: the kept one as it was, the one gone is said to be.
    const first = await b.downloaded(page, 'c.qx', sizes[2]);
    const links = await page.$$('#downloads a');
    // What the bar hands to the browser the second time.
    await page.evaluate(() => {
      window.handedOver = [];
      const handOver = tarvoHandOver;
      tarvoHandOver = (name, blob) => {
        blob.arrayBuffer().then((buffer) => window.handedOver.push([name, Array.from(new Uint8Array(buffer))]));
        handOver(name, blob);
      };
    });
    await links[1].click();  // newest first: d.obj, c.qx, b.svg, a.svg
    await page.waitForFunction(() => window.handedOver.length === 1, { timeout: 5000 });
    const [againName, againBytes] = (await page.evaluate(() => window.handedOver))[0];
    check(againName === 'c.qx' && Buffer.from(againBytes).equals(first),
      `the second download of c.qx differs from the first (${againName}, ${againBytes.length} bytes)`);
    await links[3].click();
    const notice = await page.$eval('#notice', (n) => n.textContent);
    check(notice.includes('a.svg') && notice.includes('no longer kept'), `the notice says ${notice}`);
    const left = await page.$$eval('#downloads a', (all) => all.length);
    check(left === 3, `the bar lists ${left} after the gone one was asked for`);
  },

  async 'an export larger than the page can hold ends with the program\'s alert'(page) {
    const size = fs.statSync(ref('default.qx')).size;
    await page.evaluate((limit) => { Module.tarvoPage.fileLimit = limit; }, size - 1);
    await exportAs(page, 'big.qx');
    const alert = await b.compareWithPng(page, ref('default.png'), figureLeft, figureTop);
    check(alert.differing > 0, 'an alert over the figure');
    await b.saveShot(page, path.join(work, 'export-too-large.png'));
    await page.keyboard.press('Enter');
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'after the alert');
    check((await downloadNames(page)).length === 0, 'no download');
    const held = await folderNames(page);
    check(!held.some((n) => n.includes('big')), `the program's folder holds ${JSON.stringify(held)}`);
    // Within the limit the same export is made.
    await page.evaluate((limit) => { Module.tarvoPage.fileLimit = limit; }, size);
    await exportAs(page, 'big.qx');
    const native = fs.readFileSync(ref('default.qx'));
    check((await b.downloaded(page, 'big.qx', size)).equals(native), 'the export within the limit');
  },

  async 'unsaved changes: leaving asks, the next visit offers them'(page) {
    // Nothing changed: the page goes without a question.
    const asked = () => page.leaveQuestions;
    page.stayOnLeave = true;
    await b.click(page, 500, 400);
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    await b.idle(page);
    check(asked() === 0, 'asked before leaving an unchanged document');
    check(await page.$eval('#recovery', (r) => r.hidden), 'a recovery offered for an unchanged document');
    // Changed: asked; staying keeps the program as it is.
    await b.click(page, 495, 134);  // turn angle down
    await b.idle(page);
    const changed = await page.evaluate(() => {
      Module._TarvoSavePreferences();
      return Module._TarvoDocumentUnsaved();
    });
    check(changed === 1, 'the turn angle button changes the document');
    const presents = await page.evaluate(() => window.tarvoState.presents);
    await page.reload({ timeout: 3000 }).catch(() => {});
    check(asked() === 1, `asked ${asked()} times before leaving a changed document`);
    check(await page.evaluate(() => window.tarvoState.presents) >= presents, 'the page stayed');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await b.idle(page);
    const text = await page.evaluate(() => window.tarvoState.copied);
    // Leaving anyway: the next visit offers the changes and opens them.
    page.stayOnLeave = false;
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    await b.idle(page);
    check(asked() === 2, 'asked on the second leave');
    check(!(await page.$eval('#recovery', (r) => r.hidden)), 'the recovery copy is offered');
    check(await page.evaluate(() => Module._TarvoDocumentUnsaved()) === 0, 'opened before asked');
    await page.click('#recover');
    await b.idle(page, 400);
    check(await page.$eval('#recovery', (r) => r.hidden), 'the offer is gone once taken');
    check(await page.evaluate(() => Module._TarvoDocumentUnsaved()) === 1, 'the recovered document is unsaved');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await b.idle(page);
    check(await page.evaluate(() => window.tarvoState.copied) === text, 'the recovered document differs');
    // Saved: no copy is left for the next visit.
    page.stayOnLeave = true;
    await b.altKey(page, 'KeyS');
    await b.idle(page);
    await page.keyboard.press('Enter');  // the name
    await b.idle(page);
    await page.keyboard.press('Enter');  // the level
    await b.idle(page);
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    check(asked() === 2, 'asked before leaving a saved document');
    check(await page.$eval('#recovery', (r) => r.hidden), 'a recovery offered after the save');
  },

  async 'the screen fills the window: Fit and Whole pixels'(page) {
    const sizes = [[1920, 960], [1280, 720], [390, 844]];
    for (const mode of ['fit', 'whole']) {
      await page.select('#scale', mode);
      for (const [width, height] of sizes) {
        for (const ratio of [1, 2]) {
          const label = `${mode} at ${width} x ${height}, device scale ${ratio}`;
          await page.setViewport({ width, height, deviceScaleFactor: ratio });
          // The page looks at the device pixels four times a second.
          await new Promise((r) => setTimeout(r, 400));
          await b.idle(page);
          const box = await page.evaluate(() => {
            const stage = document.getElementById('stage');
            const r = document.getElementById('canvas').getBoundingClientRect();
            const t = stage.getBoundingClientRect();
            // The part of the screen in view, a pixel in from each edge.
            const left = Math.max(r.left, t.left) + 1;
            const top = Math.max(r.top, t.top) + 1;
            const clip = { x: left, y: top, width: Math.min(r.right, t.left + stage.clientWidth) - 1 - left,
              height: Math.min(r.bottom, t.top + stage.clientHeight) - 1 - top };
            return { clip, width: r.width, height: r.height, stageWidth: stage.clientWidth,
              stageHeight: stage.clientHeight, scrollWidth: stage.scrollWidth,
              scrollHeight: stage.scrollHeight };
          });
          // Device pixels per screen pixel the stage has room for.
          const room = Math.min(box.stageWidth * ratio / 640, box.stageHeight * ratio / 480);
          const scale = box.width * ratio / 640;
          check(Math.abs(box.height * ratio / 480 - scale) < 0.01, `${label}: not 4:3`);
          const wholeScale = Math.abs(scale - Math.round(scale)) < 0.01;
          if (room < 1) {
            // Nothing fits: one device pixel each, and the stage scrolls to the rest.
            check(Math.abs(scale - 1) < 0.01, `${label}: ${scale} device pixels a pixel where nothing fits`);
            check(box.scrollWidth > box.stageWidth || box.scrollHeight > box.stageHeight,
              `${label}: the stage does not scroll`);
          } else if (mode === 'whole') {
            check(wholeScale && scale <= room + 0.01 && scale + 1 > room,
              `${label}: ${scale} is not the largest whole scale within ${room}`);
          } else {
            // Either all the room or whole pixels that give at least 85 % of it.
            check(scale <= room + 0.01 && (scale > room - 0.05 || (wholeScale && scale >= 0.85 * room)),
              `${label}: ${scale} device pixels a pixel, the room is ${room}`);
            check(box.scrollWidth <= box.stageWidth && box.scrollHeight <= box.stageHeight,
              `${label}: a fitting screen brings scrolling`);
          }
          console.log(`  ${label}: ${(box.width * ratio).toFixed(0)} x ${(box.height * ratio).toFixed(0)} device pixels (${scale.toFixed(3)})`);
          if (mode === 'fit') {
            await page.screenshot({ path: path.join(work, `fit-${width}x${height}@${ratio}.png`) });
          }
          // Drawn crisp: every pixel of the page's picture of the screen is
          // one of the screen's own colours, none a blend of two.
          const shot = await page.screenshot({ encoding: 'base64', clip: box.clip });
          const blended = await b.pixelsOfOtherColours(page, shot);
          check(blended === 0, `${label}: ${blended} device pixels are blends of the screen's colours`);
        }
      }
    }
    // A click lands on the screen pixel under it at a fractional scale:
    // the level's up button, then the figure at level 4.
    await page.select('#scale', 'fit');
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await b.idle(page);
    await b.click(page, 608, 111);
    await b.idle(page);
    await expectFigure(page, ref('level4.png'), 'level 4 at a fractional scale');
    // Where nothing fits, the stage scrolls to the button.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
    await b.idle(page);
    await page.evaluate(() => { document.getElementById('stage').scrollLeft = 10000; });
    await b.click(page, 608, 111);
    await b.idle(page);
    await typeLevel(page, 5);
    await expectFigure(page, ref('level5.png'), 'level 5 in a scrolled stage');
  },

  async 'keys reach the program after a press beside the screen'(page) {
    await page.setViewport({ width: 1600, height: 800 });
    await b.idle(page);
    await page.mouse.click(20, 500);  // the stage, left of the screen
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await b.idle(page);
    check(await page.evaluate(() => window.tarvoState.copied) !== null, 'Ctrl+C did not reach the program');
    // A key typed into a control of the bar is the control's: Return on
    // Screenshot takes a picture and does not draw.
    await page.focus('#shot');
    const before = await page.evaluate(() => window.tarvoState.presents);
    await page.keyboard.press('Enter');
    await b.idle(page);
    check(await page.evaluate(() => window.tarvoState.presents) === before,
      'Return on the bar\'s button reached the program');
    const names = await downloadNamesOnceShot(page);
    check(JSON.stringify(names) === '["tarvo-1.png"]', `downloads ${JSON.stringify(names)}`);
  },

  async 'a cancelled chooser gives the keys back to the screen'(page) {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click('#open')]);
    await chooser.cancel();
    await b.idle(page);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(focused === 'canvas', `the focus is on ${focused}`);
    const again = page.waitForFileChooser({ timeout: 1500 }).then(() => true, () => false);
    await typeLevel(page, 5);  // Return ends the field: the program draws
    check(!(await again), 'Return opened the chooser again');
    await expectFigure(page, ref('level5.png'), 'level 5 after the cancelled chooser');
  },

  async 'a file dropped beside the screen is the program\'s, not the browser\'s'(page) {
    const text = fs.readFileSync(ref('dragon.ls'), 'latin1');
    for (const target of ['stage', 'bar']) {
      const name = `beside-${target}.ls`;
      const taken = await page.evaluate((text, target, name) => {
        const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], name));
        const element = document.getElementById(target);
        const over = new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true });
        const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
        return !element.dispatchEvent(over) && !element.dispatchEvent(drop);
      }, text, target, name);
      check(taken, `a drop on the ${target} is left to the browser`);
      await page.waitForFunction((n) => FS.analyzePath('/tarvo/' + n).exists, { timeout: 5000 }, name);
    }
  },

  async 'touch: a tap clicks, a held touch holds, a tapped field brings up the keyboard'(page) {
    await page.setViewport({ width: 1300, height: 1000, hasTouch: true });
    await b.idle(page);
    // Held: the menu follows the finger, and letting go beside it chooses nothing.
    const title = await b.at(page, 58, 10);
    const firstItem = await b.at(page, 68, 26);
    // A finger moves on in small steps, as the mouse in 'a menu held open'.
    const slide = async (from, to) => {
      for (let k = 1; k <= 4; k++) {
        await page.touchscreen.touchMove(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
        await new Promise((r) => setTimeout(r, 20));
      }
    };
    await page.touchscreen.touchStart(title.x, title.y);
    await slide(title, firstItem);
    await b.idle(page);
    await expectOver(page, gallery('menu-401'), 'File menu held by a finger');
    const away = await b.at(page, 300, 300);
    await slide(firstItem, away);
    await page.touchscreen.touchEnd();
    await b.idle(page);
    await expectFigure(page, ref('default.png'), 'after the held menu');
    // A tap on the level's up button.
    const up = await b.at(page, 608, 111);
    await page.touchscreen.tap(up.x, up.y);
    await b.idle(page);
    await expectFigure(page, ref('level4.png'), 'level 4 by a tap');
    // A tapped field: the on-screen keyboard's input has the focus and what
    // it types reaches the field.
    const field = await b.at(page, 560, 111);
    await page.touchscreen.tap(field.x, field.y);
    await b.idle(page);
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    check(await focused() === 'keys', `a tapped field leaves the focus on ${await focused()}`);
    await page.keyboard.press('End');
    for (let i = 0; i < 5; i++) await page.keyboard.press('Backspace');
    await page.keyboard.sendCharacter('5');
    await page.keyboard.press('Enter');
    await b.idle(page);
    await expectFigure(page, ref('level5.png'), 'level 5 typed on the on-screen keyboard');
    check(await focused() === 'canvas', `after the field the focus is on ${await focused()}`);
  },

  async 'two tabs: the later writer keeps what it has not seen, a conflicting save asks'(page) {
    const other = await b.openProgram(page.browser(), url, page.browserContext());
    const stored = (tab, name) => tab.evaluate((k) => localStorage.getItem(k), 'tarvo.file:/tarvo/' + name);
    const saveAs = async (tab, replacing) => {
      await b.altKey(tab, 'KeyA');
      await b.idle(tab);
      await tab.keyboard.press('Enter');  // the proposed name
      await b.idle(tab);
      if (replacing) {
        await tab.keyboard.press('Enter');  // Replace
        await b.idle(tab);
      }
      await tab.keyboard.press('Enter');  // the level to store
      await b.idle(tab);
    };
    // The other tab changes a preference.
    await other.bringToFront();
    await b.altKey(other, 'KeyP');
    await b.idle(other);
    await b.click(other, 157, 207);  // "Start with Auto Redraw on"
    await b.click(other, 446, 287);  // OK
    await other.evaluate(() => Module._TarvoSavePreferences());
    const changed = await stored(other, 'Tarvo.Prf');
    check(changed === '0002000000\r\n11:00pm\r\n', `the other tab's preferences: ${JSON.stringify(changed)}`);
    // This tab writes its unchanged preferences after every click: the other's stay.
    await page.bringToFront();
    await b.click(page, 500, 400);
    await page.evaluate(() => Module._TarvoSavePreferences());
    check(await stored(page, 'Tarvo.Prf') === changed, 'this tab wrote over the other tab\'s preferences');
    // The other tab saves a document: this tab's folder has it, as Open lists it.
    await other.bringToFront();
    await saveAs(other, false);
    const otherText = await stored(other, 'default.ls');
    check(otherText !== null, 'the other tab\'s save is not stored');
    await page.bringToFront();
    const seen = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/tarvo/default.ls')));
    check(seen === otherText, 'this tab\'s folder does not hold the other tab\'s document');
    // This tab saves over it: asked; no keeps the other tab's.
    const questions = [];
    page.on('dialog', async (dialog) => {
      if (dialog.type() !== 'confirm') return;
      questions.push(dialog.message());
      await (page.replaceOther ? dialog.accept() : dialog.dismiss());
    });
    await b.click(page, 495, 134);  // turn angle down: a change of this tab's
    await saveAs(page, true);
    check(questions.length === 1 && questions[0].includes('default.ls'), `questions: ${JSON.stringify(questions)}`);
    check(await stored(page, 'default.ls') === otherText, 'the other tab\'s document was replaced');
    const kept = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/tarvo/default.ls')));
    check(kept === otherText, 'this tab\'s folder lost the other tab\'s document');
    // Asked again, yes: this tab's document is stored; no more question after that.
    page.replaceOther = true;
    await saveAs(page, true);
    const mine = await stored(page, 'default.ls');
    check(questions.length === 2 && mine !== otherText, 'this tab\'s document after yes');
    await saveAs(page, true);
    check(questions.length === 2, 'asked about a document this tab itself saved last');
  },

  async 'a Share link opens its document, pasted or opened; a broken one is refused'(page) {
    const paste = (tab, text) => tab.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.setData('text/plain', text);
      document.getElementById('canvas').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
    }, text);
    await paste(page, fs.readFileSync(ref('dragon.ls'), 'latin1'));
    await b.idle(page, 400, 10000);
    await expectFigure(page, ref('dragon.png'), 'pasted');
    await page.click('#share');
    await page.waitForFunction(() => window.tarvoState.shared, { timeout: 5000 });
    const link = await page.evaluate(() => window.tarvoState.shared);
    check(link.startsWith(url + '#doc=') && /^[A-Za-z0-9_-]+$/.test(link.split('#doc=')[1]),
      `the link ${link}`);
    // Opened in a page of its own, as a visitor would.
    const context = await page.browser().createBrowserContext();
    try {
      const visitor = await b.openProgram(page.browser(), link, context);
      await b.idle(visitor, 400, 10000);
      await expectFigure(visitor, ref('dragon.png'), 'the linked document');
      check(await visitor.evaluate(() => location.hash) === '', 'the fragment stays after opening');
      // A broken link: the program's alert, and the document stays.
      const broken = await b.openProgram(page.browser(), url + '#doc=AAAA', context);
      await b.idle(broken, 400, 10000);
      const alert = await b.compareWithPng(broken, ref('default.png'), figureLeft, figureTop);
      check(alert.differing > 0, 'no alert over the figure for a broken link');
      await broken.keyboard.press('Enter');
      await b.idle(broken);
      await expectFigure(broken, ref('default.png'), 'after the broken link');
      check(broken.errors.length === 0, `page errors: ${broken.errors.join('; ')}`);
      // The link pasted as text: its document.
      await paste(broken, link + '\n');
      await b.idle(broken, 400, 10000);
      await expectFigure(broken, ref('dragon.png'), 'the pasted link');
    } finally {
      await context.close();
    }
  },

  async 'a dropped file is opened at once, as Open opens it'(page) {
    // Dropped on element id as a person drops a file: dragover, then drop.
    const drop = (name, text, target) => page.evaluate((name, text, target) => {
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name));
      const element = document.getElementById(target);
      element.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      element.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, name, text, target);
    const copy = async () => {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
      await b.idle(page);
      return page.evaluate(() => window.tarvoState.copied);
    };
    const dragon = fs.readFileSync(ref('dragon.ls'), 'latin1');
    const tree = fs.readFileSync(ref('binary-tree.ls'), 'latin1');
    // A document dropped beside the screen: opened under its own name, saved.
    await drop('a-dropped.ls', dragon, 'bar');
    await b.idle(page, 400, 10000);
    await expectFigure(page, ref('dragon.png'), 'the dropped dragon');
    check(await page.evaluate(() => Module._TarvoDocumentUnsaved()) === 0, 'the opened document is unsaved');
    // The export's name starts from the document's.
    await b.altKey(page, 'KeyE');
    await b.idle(page);
    await page.keyboard.press('Enter');
    await b.idle(page);
    check(JSON.stringify(await downloadNames(page)) === '["a-dropped.qx"]',
      `the export offered ${JSON.stringify(await downloadNames(page))}`);
    // Unsaved changes: the open question first; Cancel keeps the document.
    await b.click(page, 495, 134);  // turn angle down
    const changed = await copy();
    await drop('tree.ls', tree, 'stage');
    await b.idle(page, 400, 10000);
    await b.saveShot(page, path.join(work, 'drop-question.png'));
    await expectOver(page, gallery('dialog-406'), 'the open question');
    await page.keyboard.press('Escape');
    await b.idle(page);
    check(await copy() === changed, 'the changed document after Cancel');
    // Asked again, Don't Save: the dropped one.
    await drop('tree.ls', tree, 'canvas');
    await b.idle(page, 400, 10000);
    await expectOver(page, gallery('dialog-406'), 'the open question again');
    await b.click(page, 204, 270);  // Don't Save
    await b.idle(page, 400, 10000);
    await expectFigure(page, ref('binary-tree.png'), 'the dropped tree');
    // A file that is no document: the program's alert, the document stays.
    const before = await copy();
    await drop('notes.txt', 'plain words\n', 'stage');
    await b.idle(page, 400, 10000);
    await expectShownOverFigure(page, ref('binary-tree.png'), 'drop-no-document.png', 'Enter', 'the alert');
    check(await copy() === before, 'the document after a file that is no document');
  },

  async 'the help says what the page does differently'(page) {
    const source = (name) => fs.readFileSync(new URL('../../' + name, import.meta.url), 'latin1');
    const help = await page.evaluate(() => new TextDecoder('latin1').decode(FS.readFile('/tarvo/Tarvo.hlp')));
    check(help === source('data/Tarvo.hlp') + source('web/page-help.hlp'),
      'the page\'s help is not the program\'s with the page\'s topics after it');
    await b.altKey(page, 'KeyH');
    await b.idle(page);
    // The page's first topic, chosen in the list by its title's row.
    const titles = help.split('|----').map((t) => t.trim().split('\n')[0]).filter((t) => t);
    const row = titles.indexOf('In the browser');
    check(row >= 10, `the page's topics are not listed: ${JSON.stringify(titles)}`);
    for (let i = 0; i < row; i++) await page.keyboard.press('ArrowDown');
    await b.idle(page);
    await expectShownOverFigure(page, ref('default.png'), 'page-help.png', 'Escape', 'the help');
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
    // Opened at once; after a reload, the kept copy through the Open dialog.
    await b.idle(page, 400, 10000);
    await expectFigure(page, ref('dragon.png'), 'the given dragon');
    await page.reload();
    await page.waitForFunction(() => window.tarvoState && window.tarvoState.ready, { timeout: 20000 });
    await b.idle(page);
    // Rows: ".", "..", then a-dragon.ls before COURB.FON.
    await b.altKey(page, 'KeyO');
    await b.idle(page);
    await b.click(page, 200, 183 + 2 * 12);
    await b.click(page, 435, 200);
    await b.idle(page);
    await expectFigure(page, ref('dragon.png'), 'the given dragon after a reload');
  },

  async 'F12, quit and start again'(page) {
    await b.click(page, 500, 400);  // the desktop: nothing happens
    await page.keyboard.press('F12');
    await b.altKey(page, 'KeyQ');
    // The click and F12 changed nothing: no question before quitting.
    await page.waitForFunction(() => window.tarvoState.ended, { timeout: 5000 });
    const names = await downloadNamesOnceShot(page);
    check(names.includes('tarvo-1.png'), `F12 gives tarvo-1.png, got ${JSON.stringify(names)}`);
    const restart = await page.evaluate(() => {
      const ended = document.getElementById('ended');
      return !ended.hidden && ended.textContent.includes('Start again');
    });
    check(restart, 'the page offers to start again');
    // The bar's Screenshot has no screen to take any more.
    await page.click('#shot');
    await new Promise((r) => setTimeout(r, 300));
    const after = await page.evaluate(() => window.tarvoState.downloads.map((d) => d.name));
    check(JSON.stringify(after) === JSON.stringify(names), `Screenshot after the end gives ${JSON.stringify(after)}`);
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
    const context = await b.downloadingContext(browser,
      path.join(work, 'downloads', name.replace(/\W+/g, '-')));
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
