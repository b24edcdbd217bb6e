// Prints the Share link the page makes for a document file, made by the
// page's own script (web/page.js) in a context of its own that has the few
// page objects the script touches as it loads.
//   node share_link.mjs DOCUMENT_FILE
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const element = { addEventListener() {}, style: {} };
const context = vm.createContext({
  Module: {},
  document: { getElementById: (id) => (id === 'canvas' ? element : null), addEventListener() {} },
  window: { addEventListener() {} },
  MessageChannel, Blob, Response, CompressionStream, DecompressionStream, btoa, atob, console,
  setTimeout, clearTimeout,
});
vm.runInContext(fs.readFileSync(path.join(here, '../../web/page.js'), 'utf8'), context);
const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
process.stdout.write('http://127.0.0.1/tarvo.html' + await context.tarvoLinkFragment(bytes) + '\n');
