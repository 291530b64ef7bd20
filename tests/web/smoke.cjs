// Browser smoke test of build/web/: Debian's chromium, headless, driven by
// playwright-core, on a phone-sized touch screen. The game runs with a fixed
// frame time (?fixed-step), so what it does depends on frames, not on how
// fast the software renderer is.
//   1. A fresh page (empty browser storage) boots to level 1 and draws it.
//   2. Level 1 won (Space, a development key), the page is reloaded and the
//      game resumes the saved level 2 from IndexedDB.
//   3. Two fingers at once: the thumb-stick drives the truck while the
//      steering wheel turns the crane (level 4 has both on screen).
// With --release it checks the players' page instead (a release build):
//   1. It boots to level 1 and draws it.
//   2. The development keys do nothing: Space held does not win level 1.
//   3. The address cannot pick a level: ?level=4 still plays the saved one.
//   4. A shared level's link (#level=CODE) opens and draws that level.
// Prints the measurements (load to interactive, fps, download size) and
// exits non-zero with one line per failure.
//   NODE_PATH=<dir with playwright-core> node tests/web/smoke.cjs [build/web] [--release]
'use strict';
const { chromium } = require('playwright-core');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const options = process.argv.slice(2);
const release = options.includes('--release');
const root = path.resolve(options.find((a) => !a.startsWith('--')) || path.join(__dirname, '../../build/web'));
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

function serve() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, url === '/' ? 'index.html' : url);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The game's files in the page's file system (saved data lives in /data).
async function readGameFile(page, file) {
  return page.evaluate((f) => {
    try {
      return Module.FS.readFile(f, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }, file);
}

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await test()) return true;
    if (Date.now() > end) {
      check(false, what + ' (not within ' + seconds + ' s)');
      return false;
    }
    await page.waitForTimeout(250);
  }
}

// Pixel statistics of screenshots, worked out by the page's own 2D canvas:
// the number of distinct colours of `a`, and the share of pixels in the band
// [top, bottom) (fractions of the height) that differ between `a` and `b`.
async function compare(page, a, b, top, bottom) {
  return page.evaluate(
    async ([a64, b64, top, bottom]) => {
      async function pixels(b64) {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, c.width, c.height);
      }
      const pa = await pixels(a64);
      const pb = await pixels(b64);
      const colours = new Set();
      for (let i = 0; i < pa.data.length; i += 4 * 7) colours.add((pa.data[i] << 16) | (pa.data[i + 1] << 8) | pa.data[i + 2]);
      let changed = 0;
      let total = 0;
      const y0 = Math.floor(pa.height * top);
      const y1 = Math.floor(pa.height * bottom);
      for (let y = y0; y < y1; ++y) {
        for (let x = 0; x < pa.width; ++x) {
          const i = 4 * (y * pa.width + x);
          const d = Math.abs(pa.data[i] - pb.data[i]) + Math.abs(pa.data[i + 1] - pb.data[i + 1]) + Math.abs(pa.data[i + 2] - pb.data[i + 2]);
          if (d > 24) ++changed;
          ++total;
        }
      }
      return { colours: colours.size, changed: changed / total };
    },
    [a.toString('base64'), b.toString('base64'), top, bottom]
  );
}

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p, i) => ({ x: p[0], y: p[1], id: i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

const analyticsFile = '/data/cranetruck/analytics.jsonl';
const sharedFile = '/data/cranetruck/levels/level-001.json';
// "Shared yard": a start, a barrel and a container on a square of ground.
const sharedCode = 'CT1-wxrqwRmgwFUAewxnwCMCHXt4Gw9seKOFiLGRjrFRbG0sIuBxpE1dY6DrTXV0TRGBREQUIcoNzBIHmPRQjKslHKNQ19YCAG88VyQ';
const prefsFile = '/data/cranetruck/prefs.json';

// Held over a few frames: the game reads keys once per frame.
async function holdKey(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(1500);
  await page.keyboard.up(key);
}

// The players' page: what a development build allows, it does not.
async function releaseChecks(browser, phone, page, base, errors) {
  await page.goto(base + '?fixed-step');
  const booted = await waitFor(page, 'the players\' page boots to level 1', async () => /"progression":"level_001"/.test(await readGameFile(page, analyticsFile)), 60);
  await page.waitForTimeout(1500);
  const shot = await page.screenshot({ path: '/tmp/cranetruck-web-release.png' });
  const stats = await compare(page, shot, shot, 0, 1);
  check(booted && stats.colours > 20, 'the players\' page draws level 1 (' + stats.colours + ' colours)');
  await holdKey(page, 'Space');
  await page.waitForTimeout(3000);
  const won = /"status":"complete"/.test(await readGameFile(page, analyticsFile));
  check(booted && !won && !/"currentLevel": 2/.test(await readGameFile(page, prefsFile)), 'Space does not win a level on the players\' page');
  check(errors.length === 0, 'no errors in the console' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  // A fresh phone (empty storage), so the first level it starts is the one the address asks for or not.
  const other = await (await browser.newContext(phone)).newPage();
  await other.goto(base + '?fixed-step&level=4');
  const started = await waitFor(other, 'the players\' page starts a level with ?level=4 in the address', async () => /"start"/.test(await readGameFile(other, analyticsFile)), 60);
  const log = await readGameFile(other, analyticsFile);
  check(started && /"start".*level_001/.test(log) && !/level_004/.test(log), 'the address cannot pick a level on the players\' page (level 1 is played)');
  // A shared level's link: #level=CODE opens it, draws it and keeps it in
  // "My levels" (the code of a small level, as the game writes codes).
  const shared = await (await browser.newContext(phone)).newPage();
  const sharedLog = [];
  shared.on('console', (m) => sharedLog.push(m.text()));
  await shared.goto(base + '?fixed-step#level=' + sharedCode);
  const opened = await waitFor(shared, 'the page opens a level from #level= in its address', async () => /"title": "Shared yard"/.test(await readGameFile(shared, sharedFile)), 60);
  // It is kept at once; it draws once the game has booted into it.
  let sharedStats = { colours: 0 };
  const drawn = opened && await waitFor(shared, 'the shared level is drawn', async () => {
    const shot = await shared.screenshot({ path: '/tmp/cranetruck-web-shared-level.png' });
    sharedStats = await compare(shared, shot, shot, 0, 1);
    return sharedStats.colours > 20;
  }, 60);
  check(drawn && sharedLog.some((l) => /Playing "Shared yard" from its code/.test(l)),
    'the page opens and draws a shared level from #level= (' + sharedStats.colours + ' colours)');
  console.log('     download, gzipped: ' + (gzippedSize() / 1048576).toFixed(2) + ' MB');
}

// The development page: boot, a saved level resumed, two fingers at once.
async function developmentChecks(context, page, base, errors) {
  // 1. Boot to level 1.
  const t0 = Date.now();
  await page.goto(base + '?fixed-step');
  const booted = await waitFor(page, 'the game boots to level 1', async () => /"progression":"level_001"/.test(await readGameFile(page, analyticsFile)) || /"currentLevel": 1/.test(await readGameFile(page, prefsFile)), 60);
  const loadSeconds = (Date.now() - t0) / 1000;
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 720 && canvas[1] === 1280, 'the canvas is the screen at the pixel ratio (720x1280, is ' + canvas.join('x') + ')');
  await page.waitForTimeout(1500);
  const first = await page.screenshot({ path: '/tmp/cranetruck-web-level1.png' });
  const firstStats = await compare(page, first, first, 0, 1);
  check(booted && firstStats.colours > 20, 'level 1 is drawn (' + firstStats.colours + ' colours)');
  const fps = await page.evaluate(
    () => new Promise((resolve) => {
      let n = 0;
      const start = performance.now();
      function tick(t) {
        if (t - start < 3000) {
          ++n;
          requestAnimationFrame(tick);
        } else resolve((n * 1000) / (t - start));
      }
      requestAnimationFrame(tick);
    })
  );

  // 2. Win level 1, reload, and the saved level comes back.
  await holdKey(page, 'Space');
  // The win panel's "Next level" button, tapped as a player would: again
  // until it answers (the panel slides in over several frames).
  const cdp = await context.newCDPSession(page);
  const next = [180, 326];
  let taps = 0;
  const saved = await waitFor(page, 'winning level 1 and tapping "Next level" saves level 2', async () => {
    if (/"currentLevel": 2/.test(await readGameFile(page, prefsFile))) return true;
    if (++taps % 8 === 0) {
      await touch(cdp, 'touchStart', [next]);
      await page.waitForTimeout(400);
      await touch(cdp, 'touchEnd', []);
    }
    return false;
  }, 60);
  const stored = await page.evaluate(() => new Promise((resolve) => {
    Module['onDataPersisted'] = () => resolve(true);
    Module['persistData']();
    setTimeout(() => resolve(false), 10000);
  }));
  check(saved && stored, 'the saved level reaches IndexedDB');
  const before = (await readGameFile(page, analyticsFile)).split('\n').filter((l) => /"start".*level_002/.test(l)).length;
  await page.reload();
  const resumed = await waitFor(page, 'after a reload the game resumes level 2', async () => {
    const starts = (await readGameFile(page, analyticsFile)).split('\n').filter((l) => /"start".*level_002/.test(l)).length;
    return starts > before;
  }, 60);
  if (resumed) check(true, 'after a reload the game resumes the saved level 2');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: '/tmp/cranetruck-web-resumed.png' });

  // 3. Two fingers at once in level 4: the thumb-stick pushed forward and
  // the steering wheel's knob dragged to the right, held for a while.
  await page.goto(base + '?fixed-step&level=4');
  await waitFor(page, 'level 4 starts', async () => /"progression":"level_004"/.test(await readGameFile(page, analyticsFile)), 60);
  // The level's opening moves (the camera settling) take a number of frames,
  // so a wall-clock wait covers more or less of them as the page runs faster
  // or slower: wait until the scene stands still. The band compared starts
  // below the caption, which comes in a while after the level starts.
  let idleB = await page.screenshot();
  await waitFor(page, 'level 4 comes to rest', async () => {
    await page.waitForTimeout(1000);
    const next = await page.screenshot();
    const still = (await compare(page, idleB, next, 0.24, 0.62)).changed < 0.02;
    idleB = next;
    return still;
  }, 60);
  const idleA = idleB;
  await page.waitForTimeout(4000);
  idleB = await page.screenshot();
  const stick = [78, 412];
  const knob = [78, 497];
  await touch(cdp, 'touchStart', [stick, knob]);
  for (let i = 1; i <= 8; ++i) {
    await touch(cdp, 'touchMove', [[stick[0], stick[1] - 6 * i], [knob[0] + 7 * i, knob[1] + 2 * i]]);
    await page.waitForTimeout(60);
  }
  await page.waitForTimeout(3800);
  const held = await page.screenshot({ path: '/tmp/cranetruck-web-two-fingers.png' });
  await touch(cdp, 'touchEnd', []);
  const idle = await compare(page, idleA, idleB, 0.24, 0.62);
  const driven = await compare(page, idleB, held, 0.24, 0.62);
  console.log('     scene change: idle ' + (100 * idle.changed).toFixed(1) + '%, two fingers ' + (100 * driven.changed).toFixed(1) + '%');
  check(driven.changed > 0.08 && driven.changed > 3 * idle.changed, 'two fingers drive the truck and turn the crane (the scene moves)');

  check(errors.length === 0, 'no errors in the console' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  console.log('     load to interactive level 1: ' + loadSeconds.toFixed(1) + ' s');
  console.log('     frames per second (headless, software WebGL): ' + fps.toFixed(1));
  console.log('     download, gzipped: ' + (gzippedSize() / 1048576).toFixed(2) + ' MB');
}

function gzippedSize() {
  let total = 0;
  for (const f of ['index.html', 'cranetruck.js', 'cranetruck.wasm', 'cranetruck.data'])
    total += zlib.gzipSync(fs.readFileSync(path.join(root, f)), { level: 9 }).length;
  return total;
}

(async () => {
  const server = await serve();
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    // A phone in portrait: 360x640 CSS pixels at a pixel ratio of 2.
    const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => {
      if (m.type() === 'error' && !/favicon|Failed to load resource/.test(m.text())) errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(e.message));
    if (release) await releaseChecks(browser, phone, page, base, errors);
    else await developmentChecks(context, page, base, errors);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.error(failures.length + ' browser check(s) failed');
    process.exit(1);
  }
  console.log('browser smoke test passed' + (release ? ' (the players\' page)' : ''));
})().catch((e) => {
  console.error('browser smoke test could not run: ' + e.message);
  process.exit(1);
});
