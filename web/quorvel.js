// The page's side of the web build: the game's options from the page
// address, the store's IndexedDB-backed folder, and the canvas.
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

  // IndexedDB behind /data: read in before main, written out after level
  // ends (the game asks) and when the page is hidden. A flush asked for
  // while one runs follows it.
  const storage = {
    available: false,
    busy: false,
    again: false,
    flush() {
      if (!storage.available) return;
      if (storage.busy) { storage.again = true; return; }
      storage.busy = true;
      FS.syncfs(false, (err) => {
        storage.busy = false;
        if (err) console.warn('Saved progress: cannot write the browser storage: ' + err);
        else console.log('storage: flushed');
        if (storage.again) { storage.again = false; storage.flush(); }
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
      if (!mounted) return;
      addRunDependency('quorvel-storage');
      FS.syncfs(true, (err) => {
        if (err) {
          // No usable storage: the store lives in memory (the game says so).
          try { FS.unmount(dataDir); } catch (e) { /* already gone */ }
        } else {
          storage.available = true;
        }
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
