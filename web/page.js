// The page's side of the browser build: the canvas and its scale, the waits
// of the program, files in and out, and what a test reads from the page.
// Runs before the program's own script (--pre-js); FS is the program's
// file system once the runtime is up.
'use strict';

var tarvoFolder = '/tarvo';                // the program's folder: XResource, fonts, examples
var tarvoStorePrefix = 'tarvo.file:';       // localStorage keys of kept files, by full path
var tarvoKeptLimit = 256 * 1024;            // larger files are downloaded, not kept

Module.canvas = document.getElementById('canvas');

Module.tarvoPage = {
  wakeUp: null,      // the program's sleep, while it sleeps
  timer: 0,
  channel: new MessageChannel(),
  context: null,
  image: null,
  ended: false,
  screenshots: 0,
  // What tests read: presents so far, files handed out, the program's end.
  state: { ready: false, presents: 0, downloads: [], ended: false, copied: null },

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

  showPointer: function(visible) {
    Module.canvas.style.cursor = visible ? 'default' : 'none';
  },

  screenshot: function() {
    var page = this;
    var name = 'tarvo-' + (++this.screenshots) + '.png';
    Module.canvas.toBlob(function(blob) { tarvoOfferDownload(name, blob); });
    page.state.downloads.push({ name: name, text: null });
  },

  fileWritten: function(path) {
    // Kept files are named by their full path: the program writes relative ones.
    if (path.charAt(0) !== '/') path = PATH.normalize(FS.cwd() + '/' + path);
    var bytes = FS.readFile(path);
    var name = path.substring(path.lastIndexOf('/') + 1);
    if (name === 'Tarvo.Prf' || /\.ls$/i.test(name)) tarvoKeep(path, bytes);
    if (name === 'Tarvo.Prf') return;
    this.state.downloads.push({ name: name, text: tarvoBinaryString(bytes) });
    tarvoOfferDownload(name, new Blob([bytes], { type: 'application/octet-stream' }));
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
function tarvoKeep(path, bytes) {
  if (bytes.length > tarvoKeptLimit) return;
  try {
    localStorage.setItem(tarvoStorePrefix + path, tarvoBinaryString(bytes));
  } catch (e) {
    console.warn('tarvo: cannot keep ' + path + ': ' + e);
  }
}

function tarvoRestoreKept() {
  for (var i = 0; i < localStorage.length; i++) {
    var key = localStorage.key(i);
    if (key.indexOf(tarvoStorePrefix) !== 0) continue;
    var path = key.substring(tarvoStorePrefix.length);
    if (path.indexOf(tarvoFolder + '/') !== 0 || path.indexOf('/../') >= 0) continue;
    var text = localStorage.getItem(key);
    var bytes = new Uint8Array(text.length);
    for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
    try {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    } catch (e) {
      console.warn('tarvo: cannot restore ' + path + ': ' + e);
    }
  }
}

var tarvoDownloadLinks = [];

function tarvoOfferDownload(name, blob) {
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.textContent = name;
  link.click();
  // The bar lists the last few for a second download.
  var list = document.getElementById('downloads');
  if (list) {
    list.insertBefore(link, list.firstChild);
    tarvoDownloadLinks.push(link);
    while (tarvoDownloadLinks.length > 4) {
      var old = tarvoDownloadLinks.shift();
      URL.revokeObjectURL(old.href);
      old.remove();
    }
  }
}

// A file the user gives the page goes into the program's folder, where the
// program's own Open dialog lists it.
function tarvoAcceptFiles(files) {
  Array.prototype.forEach.call(files, function(file) {
    var name = file.name.replace(/[\/\\]/g, '_').substring(0, 79);
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      var path = tarvoFolder + '/' + name;
      FS.writeFile(path, bytes);
      if (/\.ls$/i.test(name)) tarvoKeep(path, bytes);
      tarvoNotice('"' + name + '" is in the program\u2019s folder: choose Open in the File menu.');
    });
  });
  Module.canvas.focus();
}

function tarvoNotice(text) {
  var notice = document.getElementById('notice');
  if (notice) notice.textContent = text;
}

// The largest whole scale, in the display's own pixels, at which the
// 640 x 480 screen fits the stage: every screen pixel is the same number of
// device pixels wide, also where the browser zooms or the display is dense.
function tarvoFitCanvas() {
  var stage = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var fits = Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480);
  var scale = Math.max(1, Math.floor(fits + 1e-6));
  Module.canvas.style.width = 640 * scale / ratio + 'px';
  Module.canvas.style.height = 480 * scale / ratio + 'px';
}

// What the browser pastes goes to the program with the key that pastes.
function tarvoPaste(event) {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  event.preventDefault();
  var size = lengthBytesUTF8(text) + 1;
  var buffer = Module._malloc(size);
  if (!buffer) return;
  stringToUTF8(text, buffer, size);
  Module._TarvoWebPaste(buffer);
  Module._free(buffer);
}

function tarvoSavePreferences() {
  if (Module.tarvoPage.ended || !Module.tarvoPage.state.ready) return;
  Module._TarvoSavePreferences();
}

Module.onRuntimeInitialized = function() {
  tarvoRestoreKept();
  FS.chdir(tarvoFolder);
};

(function() {
  window.tarvoState = Module.tarvoPage.state;
  var canvas = Module.canvas;
  canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  canvas.addEventListener('mousedown', function() { canvas.focus(); });
  if (!document.getElementById('bar')) return;  // the bench page: no bar, no files
  document.addEventListener('paste', tarvoPaste);
  window.addEventListener('resize', tarvoFitCanvas);
  tarvoFitCanvas();
  canvas.focus();
  var input = document.getElementById('file');
  document.getElementById('open').addEventListener('click', function() { input.click(); });
  input.addEventListener('change', function() { tarvoAcceptFiles(input.files); input.value = ''; });
  canvas.addEventListener('dragover', function(e) { e.preventDefault(); });
  canvas.addEventListener('drop', function(e) {
    e.preventDefault();
    tarvoAcceptFiles(e.dataTransfer.files);
  });
  document.getElementById('shot').addEventListener('click', function() {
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
