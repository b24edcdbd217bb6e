// The page's side of the browser build: the canvas and its scale, the waits
// of the program, files in and out, and what a test reads from the page.
// Runs before the program's own script (--pre-js); FS is the program's
// file system once the runtime is up.
'use strict';

var tarvoFolder = '/tarvo';                // the program's folder: XResource, fonts, examples
var tarvoStorePrefix = 'tarvo.file:';       // localStorage keys of kept files, by full path
var tarvoKeptLimit = 256 * 1024;            // larger files are downloaded, not kept
var tarvoRecoveryKey = 'tarvo.recovery';    // the document's unsaved changes, for the next visit
var tarvoExportsKept = 3;                   // exports the file system holds; older ones go
var tarvoNoSpace = 51;                      // ENOSPC: a write the page cannot hold fails with it

// The threads of the threaded build run this file too: they have no page.
var tarvoOnPage = typeof document !== 'undefined';
Module.canvas = tarvoOnPage ? document.getElementById('canvas') : null;

Module.tarvoPage = {
  wakeUp: null,      // the program's sleep, while it sleeps
  timer: 0,
  channel: new MessageChannel(),
  context: null,
  image: null,
  ended: false,
  screenshots: 0,
  // The largest file the page holds: past it (or when the browser cannot
  // grow a file) a write fails as on a full disk and the program says so.
  fileLimit: 2047 * 1024 * 1024,
  exports: [],       // paths of the exports the file system still holds, oldest first
  // What tests read: presents so far, files handed out (names and sizes),
  // the program's end.
  state: { ready: false, presents: 0, downloads: [], ended: false, copied: null, scale: 1 },

  show: function(rgba) {
    if (!this.context) {
      this.context = Module.canvas.getContext('2d');
      this.image = this.context.createImageData(640, 480);
    }
    this.image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
    this.context.putImageData(this.image, 0, 0);
    this.state.presents++;
  },

  // Sleep until input arrives or the time is up.
  sleep: function(milliseconds, wakeUp) {
    if (!this.state.ready) setTimeout(tarvoOpenLinkFromAddress, 0);
    this.state.ready = true;
    this.wakeUp = wakeUp;
    var page = this;
    this.timer = setTimeout(function() { page.resume(); }, milliseconds);
  },

  resume: function() {
    var wakeUp = this.wakeUp;
    if (!wakeUp) return;
    this.wakeUp = null;
    clearTimeout(this.timer);
    wakeUp();
  },

  // Input arrived (called from inside an event callback of the program):
  // the program resumes once that callback has returned.
  wake: function() {
    if (!this.wakeUp) return;
    var page = this;
    Promise.resolve().then(function() { page.resume(); });
  },

  // The program copied: to the browser's clipboard where it allows.
  writeClipboard: function(text) {
    this.state.copied = text;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function() {});
    }
  },

  // One turn of the browser's event loop; a MessageChannel round trip is
  // not clamped to 4 ms as a zero timeout is.
  yieldOnce: function(wakeUp) {
    this.channel.port1.onmessage = function() { wakeUp(); };
    this.channel.port2.postMessage(0);
  },

  touched: false,    // the last press on the screen was a finger's

  // A field is edited, or no longer is: after a tap, the offscreen input
  // takes the focus so that a touch screen's keyboard comes up, and feeds
  // what is typed to the program.
  textInput: function(editing) {
    var keys = document.getElementById('keys');
    if (!keys) return;
    if (editing && this.touched) {
      keys.value = '';
      keys.focus();
    } else if (!editing && document.activeElement === keys) {
      Module.canvas.focus();
    }
  },

  showPointer: function(visible) {
    Module.canvas.style.cursor = visible ? 'default' : 'none';
  },

  screenshot: function() {
    var page = this;
    var name = 'tarvo-' + (++this.screenshots) + '.png';
    Module.canvas.toBlob(function(blob) {
      page.state.downloads.push({ name: name, size: blob.size });
      // A picture is small: the bar keeps it for a second download.
      tarvoOfferDownload(name, blob.size, function() { return blob; });
    });
  },

  fileWritten: function(path) {
    // Kept files are named by their full path: the program writes relative ones.
    if (path.charAt(0) !== '/') path = PATH.normalize(FS.cwd() + '/' + path);
    var bytes = tarvoFileBytes(path);
    if (!bytes) return;
    var name = path.substring(path.lastIndexOf('/') + 1);
    var isDocument = /\.ls$/i.test(name);
    if ((name === 'Tarvo.Prf' || isDocument) && !tarvoKeep(path, bytes)) {
      // Not saved over another tab's: the folder holds that one again.
      tarvoStorageChanged({ key: tarvoStorePrefix + path, newValue: localStorage.getItem(tarvoStorePrefix + path) });
      tarvoNotice('"' + name + '" stays as the other tab saved it.');
      return;
    }
    if (name === 'Tarvo.Prf') return;
    if (!isDocument) tarvoKeepExport(path);
    this.state.downloads.push({ name: name, size: bytes.length });
    // The download is made from the file system's bytes each time it is
    // taken; the bar holds only the name.
    tarvoOfferDownload(name, bytes.length, function() {
      var now = tarvoFileBytes(path);
      return now ? new Blob([now], { type: 'application/octet-stream' }) : null;
    });
  },

  programEnded: function() {
    this.ended = true;
    this.state.ended = true;
    var ended = document.getElementById('ended');
    if (!ended) return;  // the bench page
    document.getElementById('stage').hidden = true;
    ended.hidden = false;
  },
};

function tarvoBinaryString(bytes) {
  var text = '';
  for (var i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

// Documents and the preferences are kept in localStorage between visits.
// Another tab of the page shares the localStorage: what this tab last read
// or wrote of each kept file, by key, tells whether another one has written
// it since.
var tarvoSeen = {};

function tarvoSeenChange(key) {
  var now = localStorage.getItem(key);
  var seen = key in tarvoSeen ? tarvoSeen[key] : null;  // none yet when this tab began
  return now !== null && now !== seen;
}

// Keeps path's bytes for the next visit. The preferences are written after
// every click, changed or not: they replace those another tab wrote only
// when this tab's changed. A document another tab has saved since this one
// read it is replaced only when the user says so; false when it is kept as
// the other tab left it.
function tarvoKeep(path, bytes) {
  if (bytes.length > tarvoKeptLimit) return true;
  var key = tarvoStorePrefix + path;
  var text = tarvoBinaryString(bytes);
  try {
    if (tarvoSeenChange(key)) {
      if (/\/Tarvo\.Prf$/.test(path)) {
        if (text === tarvoSeen[key + '\n']) return true;  // nothing changed here
      } else {
        var name = path.substring(path.lastIndexOf('/') + 1);
        if (!window.confirm('"' + name + '" was saved in another tab of Tarvo since this one read it. ' +
                            'Replace it with this tab\u2019s document?')) {
          return false;
        }
      }
    }
    localStorage.setItem(key, text);
    tarvoSeen[key] = text;
    tarvoSeen[key + '\n'] = text;  // what this tab itself last wrote
  } catch (e) {
    console.warn('tarvo: cannot keep ' + path + ': ' + e);
  }
  return true;
}

// Bytes of a kept file's text.
function tarvoBytesOf(text) {
  var bytes = new Uint8Array(text.length);
  for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
  return bytes;
}

// A kept file's path from its key; null for keys that are no file of the
// program's folder.
function tarvoKeptPath(key) {
  if (!key || key.indexOf(tarvoStorePrefix) !== 0) return null;
  var path = key.substring(tarvoStorePrefix.length);
  if (path.indexOf(tarvoFolder + '/') !== 0 || path.indexOf('/../') >= 0) return null;
  return path;
}

// Another tab wrote a kept file: the program's folder gets its bytes, so
// that the Open dialog lists and opens what is stored now. Preferences are
// read at the next start.
function tarvoStorageChanged(event) {
  var path = tarvoKeptPath(event.key);
  if (!path || event.newValue === null) return;
  if (/\/Tarvo\.Prf$/.test(path)) return;
  try {
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    FS.writeFile(path, tarvoBytesOf(event.newValue));
  } catch (e) {
    console.warn('tarvo: cannot take ' + path + ' from another tab: ' + e);
  }
}

// What the program reads of the preferences is the stored version it has
// seen, when the two are the same.
function tarvoWatchReads() {
  var open = FS.open;
  FS.open = function(path, flags) {
    var stream = open.apply(this, arguments);
    var reading = typeof flags === 'string' ? flags === 'r' : (flags & 3) === 0;
    var key = tarvoStorePrefix + stream.path;
    // Documents are not followed: the file dialogs look into them too, so a
    // document counts as seen at this tab's start or its own save only.
    if (reading && tarvoKeptPath(key) && /\/Tarvo\.Prf$/.test(stream.path)) {
      // What the program reads now, stored or not (the preferences it came
      // with); it has seen the stored version only when that is what it read.
      var node = stream.node;
      if (node && node.contents instanceof Uint8Array && node.usedBytes <= tarvoKeptLimit) {
        var read = tarvoBinaryString(node.contents.subarray(0, node.usedBytes));
        tarvoSeen[key + '\n'] = read;
        if (localStorage.getItem(key) === read) tarvoSeen[key] = read;
      }
    }
    return stream;
  };
}

function tarvoRestoreKept() {
  for (var i = 0; i < localStorage.length; i++) {
    var key = localStorage.key(i);
    var path = tarvoKeptPath(key);
    if (!path) continue;
    var text = localStorage.getItem(key);
    tarvoSeen[key] = text;
    try {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, tarvoBytesOf(text));
    } catch (e) {
      console.warn('tarvo: cannot restore ' + path + ': ' + e);
    }
  }
}

// The bytes of a file as the file system holds them, without a copy; null
// when there is no such file.
function tarvoFileBytes(path) {
  var node;
  try {
    node = FS.lookupPath(path).node;
  } catch (e) {
    return null;
  }
  if (!FS.isFile(node.mode)) return null;
  var contents = node.contents;
  if (!contents) return new Uint8Array(0);
  if (!(contents instanceof Uint8Array)) return FS.readFile(path);
  return contents.subarray(0, node.usedBytes);
}

// The file system holds the last few exports for a second download; the
// oldest goes when one more is written.
function tarvoKeepExport(path) {
  var kept = Module.tarvoPage.exports.filter(function(p) { return p !== path; });
  kept.push(path);
  while (kept.length > tarvoExportsKept) {
    var old = kept.shift();
    try {
      FS.unlink(old);
    } catch (e) {
      // already gone
    }
  }
  Module.tarvoPage.exports = kept;
}

// A file written as big as the page allows: growing it past the limit, or
// past what the browser can allocate, fails as a full disk does, so the
// program's own alert reports it instead of the page dying in a script
// error.
function tarvoGuardFileStorage() {
  MEMFS.expandFileStorage = function(node, needed) {
    needed >>>= 0;
    var had = node.contents ? node.contents.length : 0;
    if (had >= needed) return;
    var limit = Module.tarvoPage.fileLimit;
    if (needed > limit) throw new FS.ErrnoError(tarvoNoSpace);
    // Grown geometrically as the file system does, never past the limit.
    var grown = Math.max(needed, Math.floor(had * (had < 1024 * 1024 ? 2 : 1.125)), 256);
    var contents = null;
    for (var size of [Math.min(grown, limit), needed]) {
      try {
        contents = new Uint8Array(size);
        break;
      } catch (e) {
        if (!(e instanceof RangeError)) throw e;
      }
    }
    if (!contents) throw new FS.ErrnoError(tarvoNoSpace);
    if (node.usedBytes > 0) contents.set(node.contents.subarray(0, node.usedBytes), 0);
    node.contents = contents;
  };
}

var tarvoDownloadEntries = [];  // the bar's last few downloads: { element, source }

// Hands blob to the browser as a download of name; the URL goes once the
// browser has taken it.
function tarvoHandOver(name, blob) {
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(function() { URL.revokeObjectURL(url); }, 1000);
}

function tarvoSizeText(size) {
  if (size < 1024) return size + ' B';
  if (size < 1024 * 1024) return Math.round(size / 1024) + ' KB';
  return (size / (1024 * 1024)).toFixed(1) + ' MB';
}

// Downloads name now, and lists it in the bar (name and size) for another
// download while source (which makes the Blob, or null once the file is
// gone) can still give it.
function tarvoOfferDownload(name, size, source) {
  var blob = source();
  if (blob) tarvoHandOver(name, blob);
  blob = null;
  var list = document.getElementById('downloads');
  if (!list) return;
  var link = document.createElement('a');
  link.href = '#';
  link.textContent = name + ' (' + tarvoSizeText(size) + ')';
  link.title = 'Download ' + name + ' again';
  var entry = { element: link, source: source };
  link.addEventListener('click', function(event) {
    event.preventDefault();
    var again = entry.source();
    if (again) {
      tarvoHandOver(name, again);
    } else {
      tarvoNotice('"' + name + '" is no longer kept: export it again.');
      tarvoDropDownloadEntry(entry);
    }
    Module.canvas.focus();
  });
  list.insertBefore(link, list.firstChild);
  tarvoDownloadEntries.push(entry);
  while (tarvoDownloadEntries.length > 4) tarvoDropDownloadEntry(tarvoDownloadEntries[0]);
}

function tarvoDropDownloadEntry(entry) {
  var at = tarvoDownloadEntries.indexOf(entry);
  if (at >= 0) tarvoDownloadEntries.splice(at, 1);
  entry.element.remove();
}

// Files the user gives the page go into the program's folder, where the
// program's own Open dialog lists them; the first is opened at once, as
// File > Open would (asking over unsaved changes, an alert for a file that
// is no document).
function tarvoAcceptFiles(files) {
  Array.prototype.forEach.call(files, function(file, index) {
    var name = file.name.replace(/[\/\\]/g, '_').substring(0, 79);
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      var path = tarvoFolder + '/' + name;
      FS.writeFile(path, bytes);
      if (/\.ls$/i.test(name)) tarvoKeep(path, bytes);
      tarvoNotice('"' + name + '" is in the program\u2019s folder.');
      if (index === 0 && !Module.tarvoPage.ended && Module.tarvoPage.state.ready) {
        tarvoCallWithText(function(buffer) { Module._TarvoWebOpen(buffer); }, path);
      }
    });
  });
  Module.canvas.focus();
}

function tarvoNotice(text) {
  var notice = document.getElementById('notice');
  if (notice) notice.textContent = text;
}

var tarvoScaleKey = 'tarvo.page.scale';  // "fit" or "whole", as chosen in the bar

function tarvoScaleMode() {
  try {
    return localStorage.getItem(tarvoScaleKey) === 'whole' ? 'whole' : 'fit';
  } catch (e) {
    return 'fit';
  }
}

// Device pixels per screen pixel for a stage of width x height CSS pixels:
// "fit" takes the largest scale that fits, a whole number where that gives
// at least 85 % of it, else the fraction itself (drawn by nearest sample);
// "whole" the largest whole number that fits. Never below one device pixel:
// where even that does not fit, the stage scrolls.
function tarvoScreenScale(width, height, ratio, mode) {
  var fits = Math.min(width * ratio / 640, height * ratio / 480);
  var whole = Math.floor(fits + 1e-6);
  if (whole < 1) return 1;
  if (mode === 'whole' || whole >= 0.85 * fits) return whole;
  return fits;
}

function tarvoFitCanvas() {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var mode = tarvoScaleMode();
  var scale = tarvoScreenScale(stage.clientWidth, stage.clientHeight, ratio, mode);
  // Rounded down to the layout's 1/64 pixel so a fitting screen never
  // overflows the stage by a rounding error and brings up scroll bars.
  var css = function(pixels) { return Math.floor(pixels * scale / ratio * 64) / 64 + 'px'; };
  Module.canvas.style.width = css(640);
  Module.canvas.style.height = css(480);
  Module.tarvoPage.state.scale = scale;
  var choice = document.getElementById('scale');
  if (choice) choice.value = mode;
}

// What the browser pastes goes to the program with the key that pastes.
function tarvoPaste(event) {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  event.preventDefault();
  // A pasted Share link is its document.
  var link = /^\s*\S*(#doc=[A-Za-z0-9_-]*)\s*$/.exec(text);
  if (link) {
    tarvoOpenLinked(link[1]);
  } else {
    tarvoGiveText(text);
  }
}

// ---- Share: the document in a link's fragment ------------------------------------

var tarvoLinkTag = '#doc=';  // the fragment: the file text, deflated, base64url

function tarvoBase64Url(bytes) {
  return btoa(tarvoBinaryString(bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The bytes of a base64url text; null when it is none.
function tarvoFromBase64Url(text) {
  try {
    return tarvoBytesOf(atob(text.replace(/-/g, '+').replace(/_/g, '/')));
  } catch (e) {
    return null;
  }
}

// Bytes through a compression stream ('deflate-raw' or its inverse); null
// when the stream fails (a broken link).
async function tarvoThrough(bytes, stream) {
  try {
    var piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  } catch (e) {
    return null;
  }
}

// The fragment of a Share link for a document's file text (bytes).
async function tarvoLinkFragment(bytes) {
  var packed = await tarvoThrough(bytes, new CompressionStream('deflate-raw'));
  return tarvoLinkTag + tarvoBase64Url(packed);
}

// A link to this page whose fragment holds the document as Save writes it.
async function tarvoShareLink() {
  var start = Module._TarvoDocumentText();
  var end = start;
  while (HEAPU8[end]) end++;
  return location.href.replace(/#.*$/, '') + await tarvoLinkFragment(HEAPU8.slice(start, end));
}

// Opens the document of a link's fragment as Open would: the program asks
// over unsaved changes, and a fragment that holds no document is refused
// with its alert, as a paste of no document is.
async function tarvoOpenLinked(fragment) {
  if (fragment.indexOf(tarvoLinkTag) !== 0) return;
  var packed = tarvoFromBase64Url(fragment.substring(tarvoLinkTag.length));
  var bytes = packed ? await tarvoThrough(packed, new DecompressionStream('deflate-raw')) : null;
  if (bytes && bytes.length > 1024 * 1024) bytes = null;
  tarvoGiveText(bytes ? tarvoBinaryString(bytes) : '');
}

// The page's own address with a document: opened once the program is up,
// and the fragment dropped so that a reload does not open it again.
function tarvoOpenLinkFromAddress() {
  if (location.hash.indexOf(tarvoLinkTag) !== 0 || !Module.tarvoPage.state.ready) return;
  var fragment = location.hash;
  history.replaceState(null, '', location.href.replace(/#.*$/, ''));
  tarvoOpenLinked(fragment);
}

// Gives text to the program as a paste: a document in it is opened as
// Edit > Paste opens it, asking first over unsaved changes.
function tarvoGiveText(text) {
  tarvoCallWithText(function(buffer) { Module._TarvoWebPaste(buffer); }, text);
}

// Calls call with text as a NUL-ended UTF-8 copy in the program's memory.
function tarvoCallWithText(call, text) {
  var size = lengthBytesUTF8(text) + 1;
  var buffer = Module._malloc(size);
  if (!buffer) return;
  stringToUTF8(text, buffer, size);
  call(buffer);
  Module._free(buffer);
}

function tarvoSavePreferences() {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  Module._TarvoSavePreferences();
  tarvoKeepRecovery();
}

// The recovery copy offered at this visit's start, until it is taken or
// declined; while it is offered, only new unsaved changes replace it.
var tarvoOfferedRecovery = null;

// The document with its unsaved changes is kept in localStorage, so a
// closed tab or a crash does not lose it; saved, the copy goes.
function tarvoKeepRecovery() {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  var start = Module._TarvoRecoveryText();
  var end = start;
  while (HEAPU8[end]) end++;
  var text = tarvoBinaryString(HEAPU8.subarray(start, end));
  try {
    if (text) {
      localStorage.setItem(tarvoRecoveryKey, text);
    } else if (!tarvoOfferedRecovery) {
      localStorage.removeItem(tarvoRecoveryKey);
    }
  } catch (e) {
    console.warn('tarvo: cannot keep the recovery copy: ' + e);
  }
}

// Line 2 of a document's text is its name.
function tarvoDocumentName(text) {
  var lines = text.split(/\r?\n/);
  return lines.length > 1 ? lines[1].substring(0, 79) : '';
}

// At the start: a recovery copy left by an earlier visit is offered in the bar.
function tarvoOfferRecovery() {
  var text = localStorage.getItem(tarvoRecoveryKey);
  var offer = document.getElementById('recovery');
  if (!text || !offer) return;
  tarvoOfferedRecovery = text;
  document.getElementById('recovery-name').textContent = tarvoDocumentName(text) || 'a document';
  offer.hidden = false;
  var close = function() {
    tarvoOfferedRecovery = null;
    offer.hidden = true;
    Module.canvas.focus();
  };
  document.getElementById('recover').onclick = function() {
    if (!Module.tarvoPage.state.ready) return;
    var kept = tarvoOfferedRecovery;
    close();
    // The copy's Latin-1 characters go as UTF-8, as any paste.
    if (kept) tarvoGiveText(kept);
  };
  document.getElementById('discard').onclick = function() {
    try {
      localStorage.removeItem(tarvoRecoveryKey);
    } catch (e) {
      // nothing kept
    }
    close();
  };
}

// Closing, reloading or leaving the page with unsaved changes asks first.
function tarvoBeforeUnload(event) {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  tarvoSavePreferences();
  if (!Module._TarvoDocumentUnsaved()) return;
  event.preventDefault();
  event.returnValue = '';
}

Module.onRuntimeInitialized = function() {
  tarvoGuardFileStorage();
  tarvoRestoreKept();
  tarvoWatchReads();
  FS.chdir(tarvoFolder);
};

(function() {
  if (!tarvoOnPage) return;
  window.tarvoState = Module.tarvoPage.state;
  var canvas = Module.canvas;
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  canvas.addEventListener('mousedown', function() {
    Module.tarvoPage.touched = false;
    canvas.focus();
  });
  canvas.addEventListener('touchstart', function() { Module.tarvoPage.touched = true; },
                          { passive: true });
  if (!document.getElementById('bar')) return;  // the bench page: no bar, no files
  // What an on-screen keyboard types arrives as text: typed keys for the
  // program. Keys with a name (Return, Backspace, arrows) come as keys.
  var keys = document.getElementById('keys');
  keys.addEventListener('input', function() {
    var text = keys.value;
    keys.value = '';
    if (!text || Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
    tarvoCallWithText(function(buffer) { Module._TarvoWebType(buffer); }, text);
  });
  var bar = document.getElementById('bar');
  // A key typed into a control of the bar is the control's; every other key
  // goes on to the program (which listens on the document).
  window.addEventListener('keydown', function(event) {
    if (bar.contains(event.target) && event.target.matches('button, select, input, a')) {
      event.stopPropagation();
    }
  }, true);
  // A press beside the screen, but not on a control, leaves the focus with the screen.
  document.addEventListener('mousedown', function(event) {
    if (!bar.contains(event.target)) canvas.focus();
  });
  document.addEventListener('paste', tarvoPaste);
  window.addEventListener('beforeunload', tarvoBeforeUnload);
  window.addEventListener('storage', tarvoStorageChanged);
  tarvoOfferRecovery();
  window.addEventListener('resize', tarvoFitCanvas);
  tarvoFitCanvas();
  // A zoom or a move to another display can change the device pixels
  // without resizing the window (and without a resolution media event in
  // every browser): looked at four times a second.
  var fittedRatio = window.devicePixelRatio;
  setInterval(function() {
    if (window.devicePixelRatio === fittedRatio) return;
    fittedRatio = window.devicePixelRatio;
    tarvoFitCanvas();
  }, 250);
  document.getElementById('scale').addEventListener('change', function(event) {
    try {
      localStorage.setItem(tarvoScaleKey, event.target.value);
    } catch (e) {
      // the choice lasts this visit only
    }
    tarvoFitCanvas();
    canvas.focus();
  });
  canvas.focus();
  var input = document.getElementById('file');
  // The chooser is the browser's: once it is up, the focus goes back to the
  // screen, so that a cancelled chooser leaves the keys with the program.
  document.getElementById('open').addEventListener('click', function() {
    input.click();
    canvas.focus();
  });
  input.addEventListener('cancel', function() { canvas.focus(); });
  input.addEventListener('change', function() {
    tarvoAcceptFiles(input.files);
    input.value = '';
  });
  // A file dropped anywhere on the page is the program's, never a page the
  // browser goes to.
  document.addEventListener('dragover', function(e) { e.preventDefault(); });
  document.addEventListener('drop', function(e) {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length > 0) tarvoAcceptFiles(e.dataTransfer.files);
  });
  window.addEventListener('hashchange', tarvoOpenLinkFromAddress);
  document.getElementById('share').addEventListener('click', function() {
    if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
    tarvoShareLink().then(function(link) {
      Module.tarvoPage.state.shared = link;
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).catch(function() {});
      }
      tarvoNotice('A link to this document is on the clipboard (' + link.length + ' characters).');
    });
    canvas.focus();
  });
  document.getElementById('shot').addEventListener('click', function() {
    if (Module.tarvoPage.ended) return;  // no screen to take
    Module.tarvoPage.screenshot();
    canvas.focus();
  });
  document.getElementById('restart').addEventListener('click', function() { location.reload(); });
  // Preferences are written when the page goes away and after each click
  // or key: a closed tab never reaches the program's quit.
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') tarvoSavePreferences();
  });
  window.addEventListener('pagehide', tarvoSavePreferences);
  document.addEventListener('mouseup', function() { setTimeout(tarvoSavePreferences, 0); });
  document.addEventListener('keyup', function() { setTimeout(tarvoSavePreferences, 0); });
})();
