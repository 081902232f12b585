// Plays the web build in headless Chromium and checks it as a player would:
// the menu comes up, a tap on PLAY starts a level, a finished level is kept
// by a reload that comes as soon as the level ends (from the page's
// localStorage copy of the store) and by a reload that finds IndexedDB
// alone. Serves the page folder itself on 127.0.0.1 (a free port) for the
// length of the run.
//
//   node web/browser_check.js PAGE_DIR SHOT_DIR [--figures]
//
// PAGE_DIR is build/web; screenshots go to SHOT_DIR (menu.png,
// gameplay.png). Prints one line per step; exits 0 when every step held,
// 1 with the reason otherwise. --figures also prints the time to the first
// frame and the mean frame time of the menu and of a level.
// Needs playwright-core (build/web-deps/node, from scripts/install-web-deps)
// and Debian's chromium on PATH.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');

const [pageDir, shotDir] = process.argv.slice(2);
const figures = process.argv.includes('--figures');
if (!pageDir || !shotDir) {
  console.error('usage: browser_check.js PAGE_DIR SHOT_DIR [--figures]');
  process.exit(2);
}
const { chromium } = require(path.join(__dirname, '..', 'build', 'web-deps', 'node', 'node_modules', 'playwright-core'));

// Frame 1 is the first frame; the menu is up well before frame 250 (the
// desktop checks tap there too). X Y are pixels from the bottom-left.
const tapPlay = '250 down 270 150\n252 up 270 150\n';
// Bounds of a step. Chromium draws WebGL2 on the CPU, so the page runs far
// slower on a small or busy machine; a step is bounded by the page's
// progress rather than by one fixed time. It fails when the page draws no
// frame for kStallMs (a hang: 180 s with 8 or more cores, 180 x 8 / cores
// below, 720 s on 2; QUORVEL_WEB_STEP_SECONDS sets it), when the awaited
// line has not come within kStepFrames animation frames (a fault: each comes
// within a few hundred), or after kStepMs in all. Page loads and screenshots
// are bounded by kStallMs.
const os = require('os');
const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
const kStallMs = 1000 * (Number(process.env.QUORVEL_WEB_STEP_SECONDS) || 180 * Math.max(1, 8 / cores));
const kStepFrames = 6000;
const kStepMs = Math.max(1800 * 1000, 2 * kStallMs);

// How Chromium draws WebGL2, both on the CPU: Mesa's llvmpipe through EGL
// (the default: it spreads a frame over every core and draws the page as
// SwiftShader does, many times faster) or SwiftShader
// (QUORVEL_WEB_GL=swiftshader).
const kGlArgs = {
  llvmpipe: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
const gl = process.env.QUORVEL_WEB_GL || 'llvmpipe';
if (!kGlArgs[gl]) {
  console.error('browser_check: QUORVEL_WEB_GL is llvmpipe or swiftshader, not ' + gl);
  process.exit(2);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(root, name);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/install-web-deps installs it)');
}

// Console lines of the page, and waiting for one that matches.
class Console {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => this.add('pageerror: ' + e.message));
  }
  add(text) {
    this.lines.push({ text, at: Date.now() });
    if (process.env.QUORVEL_WEB_VERBOSE) console.log('  console: ' + text);
    for (const w of this.waiters.slice()) if (w.re.test(text)) { w.done(text); }
  }
  clear() { this.lines = []; }
  // Animation frames the current document has drawn (0 while it loads).
  frames() {
    return this.page.evaluate(() => window.__checkFrames || 0).catch(() => 0);
  }
  // The first line matching `re` from line `from` on (of the lines since
  // the last clear), or the next one to come.
  wait(re, what, from = 0) {
    const seen = this.lines.slice(from).find((l) => re.test(l.text));
    if (seen) return Promise.resolve(seen.text);
    return new Promise((resolve, reject) => {
      const start = Date.now();
      let last = 0, drawn = 0, progressAt = start, busy = false;
      const w = { re };
      const finish = () => { clearInterval(w.timer); this.waiters.splice(this.waiters.indexOf(w), 1); };
      w.done = (t) => { finish(); resolve(t); };
      const fail = (why) => {
        finish();
        const tail = this.lines.slice(-15).map((l) => '    ' + l.text).join('\n');
        reject(new Error('no ' + what + ' ' + why + '; last console lines:\n' + tail));
      };
      w.timer = setInterval(async () => {
        if (busy) return;
        busy = true;
        const now = await this.frames();
        busy = false;
        if (!this.waiters.includes(w)) return;
        const t = Date.now();
        if (now !== last) {
          drawn += now > last ? now - last : now;  // a reload starts again at 0
          last = now;
          progressAt = t;
        }
        if (drawn > kStepFrames) fail('within ' + kStepFrames + ' frames');
        else if (t - progressAt > kStallMs) fail('and no frame drawn for ' + kStallMs / 1000 + ' s');
        else if (t - start > kStepMs) fail('within ' + kStepMs / 1000 + ' s');
      }, 500);
      this.waiters.push(w);
    });
  }
}

// Mean frame time over `count` animation frames, milliseconds.
function frameTime(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    let first = 0, seen = 0;
    const tick = (t) => {
      if (seen === 0) first = t;
      if (seen++ === n) { resolve((t - first) / n); return; }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), count);
}

// One line per step, with the seconds it took (to compare with the bound).
let stepStart = Date.now();
function step(text) {
  const now = Date.now();
  console.log(text + ' (' + ((now - stepStart) / 1000).toFixed(1) + ' s)');
  stepStart = now;
}

async function main() {
  console.log('step bounds: no frame for ' + kStallMs / 1000 + ' s (' + cores + ' cores), ' + kStepFrames +
              ' frames, ' + kStepMs / 1000 + ' s; WebGL2 by ' + gl);
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(pageDir);
  const base = 'http://127.0.0.1:' + server.address().port + '/index.html';
  const args = [...kGlArgs[gl], '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  let failed = null;
  try {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    // Counts the animation frames of every document the page loads.
    await context.addInitScript(() => {
      window.__checkFrames = 0;
      const tick = () => { window.__checkFrames++; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    const page = await context.newPage();
    page.setDefaultTimeout(kStallMs);
    const log = new Console(page);
    const level = /^trace: level (\d+) id /;

    // 1. The menu comes up (no input: it stays up for the picture and the
    //    frame times); then a tap on PLAY starts the gameplay.
    const started = Date.now();
    stepStart = started;
    await page.goto(base + '?trace=1');
    await log.wait(/^trace: GameState \w+ -> Menu/, 'menu');
    const firstFrameMs = Date.now() - started;
    step('menu: up');
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shotDir, 'menu.png') });
    const menuFrame = figures ? await frameTime(page, 20) : 0;
    log.clear();
    await page.goto(base + '?trace=1&input=' + encodeURIComponent(tapPlay));
    await log.wait(/^trace: GameState Menu -> Gameplay/, 'Menu -> Gameplay after the tap');
    step('tap: trace: GameState Menu -> Gameplay');
    const first = Number(level.exec(await log.wait(level, 'level line'))[1]);
    step('level: ' + first);
    await page.waitForTimeout(1500);
    const levelFrame = figures ? await frameTime(page, 20) : 0;
    await page.screenshot({ path: path.join(shotDir, 'gameplay.png') });

    // 2. The bot finishes that level, and the page is reloaded as soon as
    //    the game says so: what it committed at the level's end must already
    //    be kept (a player who closes the tab at once loses nothing).
    log.clear();
    await page.goto(base + '?trace=1&seed=1&autoplay=1');
    const played = Number(level.exec(await log.wait(level, 'level line of the bot'))[1]);
    if (played !== first) throw new Error('the bot plays level ' + played + ', not ' + first);
    await log.wait(/^trace: level finished /, 'a finished level');
    step('autoplay: level ' + first + ' finished');

    // 3. At once a new page of the same origin: the bot plays the next level.
    //    Once IndexedDB holds that level's end, the page's localStorage copy
    //    is removed, so the last reload reads IndexedDB alone.
    log.clear();
    await page.goto(base + '?trace=1&seed=1&autoplay=1');
    const next = Number(level.exec(await log.wait(level, 'level line after the reload'))[1]);
    if (log.lines.some((l) => /keeps no storage/.test(l.text))) throw new Error('the page says it has no storage');
    if (next !== first + 1) throw new Error('after a reload at the level\'s end the level is ' + next + ', not ' + (first + 1));
    step('reload at once: level ' + next + ' kept');
    await log.wait(/^trace: level finished /, 'a finished level after the reload');
    const finishedAt = log.lines.findIndex((l) => /^trace: level finished /.test(l.text));
    await log.wait(/^storage: flushed/, 'a flush of the browser storage after the level\'s end', finishedAt + 1);
    await page.evaluate(() => window.localStorage.removeItem('quorvel-store'));
    step('autoplay: level ' + next + ' finished, IndexedDB written');

    // 4. The next level comes from IndexedDB.
    log.clear();
    await page.goto(base + '?trace=1&input=' + encodeURIComponent(tapPlay));
    const kept = Number(level.exec(await log.wait(level, 'level line after the last reload'))[1]);
    if (kept !== first + 2) throw new Error('after a reload from IndexedDB the level is ' + kept + ', not ' + (first + 2));
    step('reload from IndexedDB: level ' + kept + ' kept');
    if (figures) {
      console.log('figures: first frame (menu up) ' + firstFrameMs + ' ms; frame time menu ' + menuFrame.toFixed(1) +
                  ' ms, level ' + levelFrame.toFixed(1) + ' ms');
    }
  } catch (e) {
    failed = e;
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) {
    console.error('browser_check: ' + failed.message);
    process.exit(1);
  }
}

main().catch((e) => { console.error('browser_check: ' + e.message); process.exit(1); });
