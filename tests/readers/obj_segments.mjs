// Reads OBJ files with three.js's OBJLoader, as a web page would, and
// prints for each "SEGMENTS LENGTH": the line segments it made and their
// summed length.
//   node obj_segments.mjs NODE_MODULES FILE.obj...
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const [modules, ...files] = process.argv.slice(2);
const loaderUrl = pathToFileURL(`${modules}/three/examples/jsm/loaders/OBJLoader.js`);
const { OBJLoader } = await import(loaderUrl.href);

for (const file of files) {
  const group = new OBJLoader().parse(readFileSync(file, 'utf8'));
  let segments = 0;
  let length = 0;
  group.traverse((object) => {
    if (!object.isLineSegments) return;
    const p = object.geometry.getAttribute('position');
    for (let i = 0; i + 1 < p.count; i += 2) {
      segments += 1;
      length += Math.hypot(p.getX(i + 1) - p.getX(i), p.getY(i + 1) - p.getY(i),
                           p.getZ(i + 1) - p.getZ(i));
    }
  });
  console.log(`${segments} ${length.toFixed(3)}`);
}
