// The Koch snowflake of Tarvo's default document drawn with the npm package
// lindenmayer: the rewritten string is built, then interpreted by a turtle
// that draws every step as a clipped line into a 640 x 480 byte screen,
// in Tarvo's default view (x right, y up, centred in a 400 x 400 window).
// Prints one JSON line: level, segments, seconds, nanoseconds per segment
// and the peak resident memory of the process.
//
//   node koch.mjs LEVEL
import LSystem from 'lindenmayer';

const level = Number(process.argv[2] ?? 10);
const width = 640, height = 480, windowLeft = 10, windowTop = 40, windowSize = 400;
const screen = new Uint8Array(width * height);
const radians = Math.PI / 180;

let x = -100, y = -50, heading = 90, segments = 0;
let step = 200 / Math.pow(3, level - 1);
let penX = 0, penY = 0;

function toScreen(px, py) {
  return [Math.trunc(px) + 200, Math.trunc(-py) + 200];
}

function line(x0, y0, x1, y1) {
  const dx = Math.abs(x1 - x0), dy = -Math.abs(y1 - y0);
  const sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  let error = dx + dy;
  for (;;) {
    if (x0 >= 0 && x0 < windowSize && y0 >= 0 && y0 < windowSize) {
      screen[(y0 + windowTop) * width + x0 + windowLeft] = 1;
    }
    if (x0 === x1 && y0 === y1) break;
    const doubled = 2 * error;
    if (doubled >= dy) { error += dy; x0 += sx; }
    if (doubled <= dx) { error += dx; y0 += sy; }
  }
}

const koch = new LSystem({
  axiom: 'D--D--D',
  productions: { D: 'D+D--D+D' },
  finals: {
    D: () => {
      x += Math.sin(heading * radians) * step;
      y += Math.cos(heading * radians) * step;
      const [h, v] = toScreen(x, y);
      line(penX, penY, h, v);
      penX = h;
      penY = v;
      ++segments;
    },
    '+': () => { heading += 60; },
    '-': () => { heading -= 60; },
  },
});

const started = process.hrtime.bigint();
[penX, penY] = toScreen(x, y);
koch.iterate(level - 1);
koch.final();
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
let lit = 0;
for (const value of screen) lit += value;
console.log(JSON.stringify({
  impl: 'lindenmayer', level, segments, seconds,
  ns_per_segment: seconds * 1e9 / segments,
  peak_rss_MB: process.resourceUsage().maxRSS / 1024, lit,
}));
