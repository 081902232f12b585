// The page's side of the web build: the game's options from the page
// address, the store's folder (IndexedDB and a localStorage copy), and
// the canvas.
//
// Address options (all optional; anything else is ignored):
//   trace=1        the game's trace lines on the console ("trace: ...")
//   seed=N         the random seed
//   autoplay=N     the bot plays N levels
//   input=TEXT     an input script (lines "FRAME VERB ARGS", see
//                  platform/input/input_script.h), replayed from frame 1
'use strict';
var Module = (function () {
  const params = new URLSearchParams(window.location.search);
  const args = [];
  if (params.get('trace') === '1') args.push('--trace');
  for (const name of ['seed', 'autoplay']) {
    const v = params.get(name);
    if (v !== null && /^[0-9]{1,10}$/.test(v)) args.push('--' + name, v);
  }
  const script = params.get('input');
  const status = document.getElementById('status');
  const dataDir = '/data';

  // Saved progress behind /data, kept two ways:
  //  - a copy of the store's files in localStorage (kSnapshotKey), written
  //    synchronously by every flush, so what the game committed before it
  //    asked for a flush (at level ends and checkpoints) or before the page
  //    was hidden survives a reload or a closed tab that comes at once;
  //  - IndexedDB (IDBFS) for the whole folder (the store and the program
  //    cache), written asynchronously by the same flushes.
  // At start the folder is read in from IndexedDB, then the localStorage
  // copy (never older: it is written first, and dropped when it cannot be
  // written) replaces the store's files. "storage: flushed" is printed when
  // every flush asked for so far has reached IndexedDB; a flush asked for
  // while one runs follows it.
  const kSnapshotKey = 'quorvel-store';
  const storeFiles = ['prefs.sqlite', 'prefs.sqlite-wal'];  // the store and its log
  const local = (() => {
    try {
      const probe = kSnapshotKey + '-probe';
      window.localStorage.setItem(probe, '1');
      window.localStorage.removeItem(probe);
      return window.localStorage;
    } catch (e) {
      return null;
    }
  })();
  const storage = {
    available: false,
    idb: false,
    busy: false,
    again: false,
    // Writes the store's files to localStorage; drops the copy when it
    // cannot be written whole, so an older one never wins over IndexedDB.
    snapshot() {
      if (!local) return;
      const files = {};
      for (const name of storeFiles) {
        const file = dataDir + '/' + name;
        if (!FS.analyzePath(file).exists) continue;
        const bytes = FS.readFile(file);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        files[name] = btoa(text);
      }
      try {
        local.setItem(kSnapshotKey, JSON.stringify({ format: 1, files }));
      } catch (e) {
        try { local.removeItem(kSnapshotKey); } catch (e2) { /* nothing kept */ }
        console.warn('Saved progress: cannot copy the store to localStorage (' + e + '); IndexedDB alone keeps it');
      }
    },
    // Puts the localStorage copy in place of the store's files, if there is one.
    restore() {
      if (!local) return;
      let saved = null;
      try { saved = JSON.parse(local.getItem(kSnapshotKey)); } catch (e) { saved = null; }
      if (!saved || saved.format !== 1 || typeof saved.files !== 'object' || saved.files === null) return;
      for (const name of storeFiles) {
        const file = dataDir + '/' + name;
        if (FS.analyzePath(file).exists) FS.unlink(file);
        const text = saved.files[name];
        if (typeof text !== 'string') continue;
        const bin = atob(text);
        const bytes = new Uint8Array(bin.length);
        for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
        FS.writeFile(file, bytes);
      }
    },
    flush() {
      if (!storage.available) return;
      storage.snapshot();
      storage.sync();
    },
    sync() {
      if (!storage.idb) return;
      if (storage.busy) { storage.again = true; return; }
      storage.busy = true;
      FS.syncfs(false, (err) => {
        storage.busy = false;
        if (err) console.warn('Saved progress: cannot write the browser storage: ' + err);
        if (storage.again) { storage.again = false; storage.sync(); }
        else if (!err) console.log('storage: flushed');
      });
    },
  };

  return {
    canvas: document.getElementById('canvas'),
    arguments: args,
    quorvelStorage: storage,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { status.textContent = text; status.style.display = text ? 'block' : 'none'; },
    preRun: [function () {
      if (script !== null) {
        FS.writeFile('/input-script.txt', script);
        Module.arguments.push('--input-script', '/input-script.txt');
      }
      FS.mkdir(dataDir);
      let mounted = false;
      try {
        if (typeof indexedDB !== 'undefined' && indexedDB) {
          FS.mount(IDBFS, {}, dataDir);
          mounted = true;
        }
      } catch (e) {
        mounted = false;
      }
      const ready = () => {
        try {
          storage.restore();
        } catch (e) {
          console.warn('Saved progress: cannot read the localStorage copy of the store: ' + e);
        }
        storage.available = storage.idb || local !== null;
      };
      if (!mounted) { ready(); return; }
      addRunDependency('quorvel-storage');
      FS.syncfs(true, (err) => {
        if (err) {
          // No usable IndexedDB: the folder lives in memory.
          try { FS.unmount(dataDir); } catch (e) { /* already gone */ }
        } else {
          storage.idb = true;
        }
        ready();
        removeRunDependency('quorvel-storage');
      });
    }],
  };
})();

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') Module.quorvelStorage.flush();
});
window.addEventListener('pagehide', () => Module.quorvelStorage.flush());

// SDL's web audio asks for this helper, which this emscripten's library
// lacks: browsers start an audio context suspended until the player first
// touches the page, so it is resumed then.
window.autoResumeAudioContext = function (context) {
  const resume = () => {
    if (context.state === 'suspended') context.resume();
    for (const type of ['pointerdown', 'touchend', 'keydown']) document.removeEventListener(type, resume, true);
  };
  for (const type of ['pointerdown', 'touchend', 'keydown']) document.addEventListener(type, resume, true);
};
