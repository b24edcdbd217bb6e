// The program's own page against the native renderer: for each level, the
// time from Return in the level field to the last present of the drawing
// on the page, and the drawing time tarvo-render reports for the same
// levels; runs alternate, page then native, and the best of each is kept.
// The page's figure is checked against the native PNG once per level.
// Then the bench page beside it (BENCH_URL): the drawing code alone, without
// the program's loop, in segments per second.
//   node bench.mjs URL BENCH_URL TARVO_RENDER WORK_FOLDER [ROUNDS]
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import * as b from './browser.mjs';

const [url, benchUrl, render, work, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const nativeThreads = process.env.TARVO_BENCH_NATIVE_THREADS || '1';
const levels = (process.env.TARVO_BENCH_LEVELS || '10 11 12 13').split(/\s+/).filter(Boolean).map(Number);

// Milliseconds tarvo-render takes to draw one level ("N segments in S s"),
// on one thread as the page draws (TARVO_BENCH_NATIVE_THREADS: on that many,
// beside the threaded page). It draws the deepest level alone where
// the brackets allow, which the default document's do.
function nativeDrawOne(level, png) {
  const output = execFileSync(render, ['--level', String(level), '--threads', nativeThreads, '--png', png],
    { env: { ...process.env, TARVO_VIDEO: 'headless' }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const match = /(\d+) segments in ([\d.]+) s/.exec(output);
  if (!match) throw new Error(`tarvo-render said: ${output}`);
  return { segments: Number(match[1]), ms: Number(match[2]) * 1000 };
}

// Levels 1..level, as the page draws them: each level's own run, summed.
function nativeDraw(level, png) {
  let ms = 0;
  for (let below = 1; below < level; below++) ms += nativeDrawOne(below, png).ms;
  const deepest = nativeDrawOne(level, png);
  return { segments: deepest.segments, ms: ms + deepest.ms };
}

// Milliseconds from Return in the level field to the page's last present.
async function pageDraw(page, level) {
  await b.typeIntoLevelField(page, level);
  await page.evaluate(() => {
    const state = window.tarvoBenchTimes = { pressed: 0, shown: 0 };
    window.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !state.pressed) state.pressed = performance.now();
    }, { capture: true, once: true });
  });
  await page.keyboard.press('Enter');
  await b.idle(page, 1000, 120000);
  const times = await page.evaluate(() => window.tarvoBenchTimes);
  return times.shown - times.pressed;
}

const browser = await b.launch();
try {
  const page = await b.openProgram(browser, url);
  // Every present stamped: the last one is the end of the drawing.
  await page.evaluate(() => {
    const page = Module.tarvoPage;
    const show = page.show;
    page.show = function(rgba) {
      show.call(page, rgba);
      if (window.tarvoBenchTimes) window.tarvoBenchTimes.shown = performance.now();
    };
  });
  const best = new Map(levels.map((level) => [level, { page: Infinity, native: Infinity, segments: 0 }]));
  for (let round = 1; round <= rounds; round++) {
    for (const level of levels) {
      const entry = best.get(level);
      const pageMs = await pageDraw(page, level);
      const png = path.join(work, `native-${level}.png`);
      const native = nativeDraw(level, png);
      if (round === 1) {
        const result = await b.compareWithPng(page, png, 10, 40);
        if (result.differing !== 0) throw new Error(`level ${level}: ${result.differing} pixels differ on the page`);
      }
      entry.page = Math.min(entry.page, pageMs);
      entry.native = Math.min(entry.native, native.ms);
      entry.segments = native.segments;
      console.log(`round ${round} level ${level}: page ${pageMs.toFixed(0)} ms, native ${native.ms.toFixed(0)} ms`);
    }
  }
  for (const [level, entry] of best) {
    console.log(`level ${level}: ${entry.segments} segments, page ${entry.page.toFixed(0)} ms, ` +
      `native ${entry.native.toFixed(0)} ms, page/native speed ${(entry.native / entry.page).toFixed(2)}`);
  }
  await page.close();
  const bench = await (await browser.createBrowserContext()).newPage();
  await bench.goto(benchUrl);
  await bench.waitForFunction(() => (window.tarvoBench || []).includes('done'), { timeout: 150000 });
  for (const line of await bench.evaluate(() => window.tarvoBench)) {
    if (line !== 'done') console.log('bench page: ' + line);
  }
} finally {
  await browser.close();
}
