// Browser smoke test of the page: Debian's chromium, headless, driven by
// playwright-core, on a phone-sized touch screen, with the page served as
// players get it (scripts/web-page.py: only the page's files, precompressed).
// The game runs with a fixed frame time (?fixed-step), so what it does
// depends on frames, not on how fast the software renderer is.
//
// The development page (a build with the tests, put together in
// build/web/page/):
//   1. A fresh page (empty browser storage) boots to level 1 and draws it,
//      with no error or warning in the console; at the software renderer's
//      slow frame rate the game chooses low render quality, judged by the
//      time between displayed frames, and keeps that choice.
//   2. Level 1 won (Space, a development key), the page is reloaded and the
//      game resumes the saved level 2 from IndexedDB.
//   3. Two tabs: a second tab does not start a game while the first plays,
//      and says so; "Play here" stops the first (which saves and says so)
//      and the second plays on from its progress; the stopped tab writes
//      nothing more, and the first tab reloaded later resumes the second's.
//   4. Two fingers at once: the thumb-stick drives the truck while the
//      steering wheel turns the crane (level 4 has both on screen).
//   5. Hidden, the page pauses the game and its progress is in IndexedDB;
//      shown again, the game goes on.
//   6. Each failure shows a plain message: an unknown address flag, a bad
//      level, no WebGL 2 (before the download), WebGL 2 refused on the
//      game's canvas; with no IndexedDB, or storage refused, the game plays
//      and says once that progress will not be kept.
//   7. A phone held sideways gets the "turn your phone" hint and a paused
//      game; upright again, the game goes on.
//   8. In the level editor a tap on the title asks for it in the page's
//      prompt (a phone's own keyboard); what the game cannot draw is left
//      out, and the level's file keeps the title.
// With --release it checks the players' page (a release build, put together
// in build/web-release/page/):
//   1. It boots to level 1 and draws it, on a phone at pixel ratio 3 drawn
//      at ratio 2 (720x1280); the bytes the first visit downloads.
//   2. The development keys do nothing: Space held does not win level 1.
//   3. It is installable (Chrome finds no installability error) and, after
//      the first visit, boots and draws with the server gone (offline).
//   4. A new version on the server replaces the old one: the next visit
//      plays it, and only its files stay kept.
//   5. The address cannot pick a level: ?level=4 still plays level 1.
//   6. A shared level's link (#level=CODE) opens and draws that level.
// Screenshots go to a fresh temporary folder (printed). Prints the
// measurements and exits non-zero with one line per failure.
//   NODE_PATH=<dir with playwright-core> node tests/web/smoke.cjs build/web/page [--release]
'use strict';
const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const options = process.argv.slice(2);
const release = options.includes('--release');
const root = path.resolve(options.find((a) => !a.startsWith('--')) || path.join(__dirname, '../../build/web/page'));
const pageScript = path.join(__dirname, '../../scripts/web-page.py');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'cranetruck-web-'));
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
  return ok;
}
function shot(name) {
  return path.join(shots, name + '.png');
}

// The page's own server (scripts/web-page.py serve), with one log line per
// response: "GET /path 200 br 12345".
class PageServer {
  async start(dir, port) {
    this.responses = [];
    this.process = spawn('python3', [pageScript, 'serve', dir, '--port', String(port || 0), '--log'],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let rest = '';
    this.process.stderr.on('data', (d) => {
      rest += d;
      const lines = rest.split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const m = line.match(/^(\S+) (\S+) (\d+) (\S+) (\d+)$/);
        if (m) this.responses.push({ path: m[2], status: Number(m[3]), encoding: m[4], bytes: Number(m[5]) });
        else if (line) console.log('     server: ' + line);
      }
    });
    this.base = await new Promise((resolve, reject) => {
      this.process.stdout.on('data', (d) => {
        const m = String(d).match(/http:\/\/[\d.]+:(\d+)\//);
        if (m) resolve('http://127.0.0.1:' + m[1] + '/');
      });
      this.process.on('exit', (code) => reject(new Error('the page server stopped (' + code + ')')));
    });
    this.port = Number(this.base.match(/:(\d+)\//)[1]);
    return this.base;
  }
  async stop() {
    if (!this.process || this.process.exitCode !== null) return;
    const gone = new Promise((resolve) => this.process.once('exit', resolve));
    this.process.kill();
    await gone;
  }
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

// A file as the page's IndexedDB keeps it (IDBFS: database "/data", store
// "FILE_DATA", keyed by path), or '' when it is not there.
async function readStoredFile(page, file) {
  return page.evaluate((f) => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve('');
    open.onsuccess = () => {
      try {
        const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(f);
        get.onsuccess = () => {
          const entry = get.result;
          open.result.close();
          resolve(entry && entry.contents ? new TextDecoder().decode(entry.contents) : '');
        };
        get.onerror = () => resolve('');
      } catch (e) {
        resolve('');
      }
    };
  }), file);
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

async function tap(cdp, page, point) {
  await touch(cdp, 'touchStart', [point]);
  await page.waitForTimeout(400);
  await touch(cdp, 'touchEnd', []);
}

const analyticsFile = '/data/cranetruck/analytics.jsonl';
const prefsFile = '/data/cranetruck/prefs.json';
const sharedFile = '/data/cranetruck/levels/level-001.json';
// "Shared yard": a start, a barrel and a container on a square of ground.
const sharedCode = 'CT1-wxrqwRmgwFUAewxnwCMCHXt4Gw9seKOFiLGRjrFRbG0sIuBxpE1dY6DrTXV0TRGBREQUIcoNzBIHmPRQjKslHKNQ19YCAG88VyQ';

// Held over a few frames: the game reads keys once per frame.
async function holdKey(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(1500);
  await page.keyboard.up(key);
}

// A page with its console watched: `errors` gathers errors and warnings
// (and uncaught exceptions), `lines` everything the page printed.
async function openPage(context, url, initScript) {
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error' || m.type() === 'warning') page.errors.push(m.type() + ': ' + m.text());
  });
  page.on('pageerror', (e) => page.errors.push('exception: ' + e.message));
  if (url) await page.goto(url);
  return page;
}

function quiet(page, what) {
  check(page.errors.length === 0, what + ': no errors or warnings in the console' +
        (page.errors.length ? ' (' + page.errors.slice(0, 3).join(' | ') + ')' : ''));
}

// The message the page shows ({title, text} or null), and its notice.
async function pageMessage(page) {
  return page.evaluate(() => {
    const m = document.getElementById('message');
    const n = document.getElementById('notice');
    return {
      message: m.hidden ? null : { title: m.querySelector('h1').textContent, text: m.querySelector('p').textContent,
                                   action: m.querySelector('a').textContent },
      notice: n.hidden ? '' : n.textContent,
      game: window.game,
    };
  });
}

async function messageShown(page, what, title, seconds) {
  let last = null;
  const shown = await waitFor(page, what, async () => {
    last = await pageMessage(page);
    return last.message && title.test(last.message.title);
  }, seconds);
  return shown ? last : null;
}

// Level 1 started (its analytics event).
async function levelOneStarted(page) {
  return /"progression":"level_001"/.test(await readGameFile(page, analyticsFile));
}

function starts(log, level) {
  return log.split('\n').filter((l) => new RegExp('"start".*level_00' + level).test(l)).length;
}

const launchOptions = {
  executablePath: chromiumPath,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
};

// A phone in portrait: 360x640 CSS pixels at a pixel ratio of 2.
const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// ---- The development page ----
async function developmentChecks(browser, base) {
  const context = await browser.newContext(phone);
  // 1. Boot to level 1; the render quality chosen at the slow frame rate.
  const t0 = Date.now();
  const page = await openPage(context, base + '?fixed-step');
  const booted = await waitFor(page, 'the game boots to level 1', () => levelOneStarted(page), 60);
  const loadSeconds = (Date.now() - t0) / 1000;
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 720 && canvas[1] === 1280, 'the canvas is the screen at the pixel ratio (720x1280, is ' + canvas.join('x') + ')');
  await page.waitForTimeout(1500);
  const first = await page.screenshot({ path: shot('level1') });
  const firstStats = await compare(page, first, first, 0, 1);
  check(booted && firstStats.colours > 20, 'level 1 is drawn (' + firstStats.colours + ' colours)');
  const fps = await framesPerSecond(page);
  const chosen = await waitFor(page, 'the render quality is chosen', async () => /"renderQuality"/.test(await readGameFile(page, prefsFile)), 60);
  const quality = (await readGameFile(page, prefsFile)).match(/"renderQuality":\s*(\d)/);
  const said = page.lines.find((l) => /^Render quality: low/.test(l)) || '';
  check(chosen && quality && quality[1] === '0' && said,
        'at ' + fps.toFixed(1) + ' displayed frames a second the game chooses low render quality and keeps it (' + (said || 'no line') + ')');
  const fpsLow = await framesPerSecond(page);
  quiet(page, 'level 1 boots');

  // 2. Win level 1, reload, and the saved level comes back.
  await holdKey(page, 'Space');
  // The win panel's "Next level" button, tapped as a player would: again
  // until it answers (the panel slides in over several frames).
  const cdp = await context.newCDPSession(page);
  const next = [180, 326];
  let taps = 0;
  const saved = await waitFor(page, 'winning level 1 and tapping "Next level" saves level 2', async () => {
    if (/"currentLevel": 2/.test(await readGameFile(page, prefsFile))) return true;
    if (++taps % 8 === 0) await tap(cdp, page, next);
    return false;
  }, 60);
  const stored = await persisted(page);
  check(saved && stored, 'the saved level reaches IndexedDB');
  const before = starts(await readGameFile(page, analyticsFile), 2);
  await page.reload();
  const resumed = await waitFor(page, 'after a reload the game resumes level 2', async () => starts(await readGameFile(page, analyticsFile), 2) > before, 60);
  if (resumed) check(true, 'after a reload the game resumes the saved level 2');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: shot('resumed') });

  // 3. Two tabs of the same page.
  await twoTabs(context, page, base);

  // 4. Two fingers at once in level 4: the thumb-stick pushed forward and
  // the steering wheel's knob dragged to the right, held for a while.
  // The render quality and scale are held: the governor lowering either
  // while the scene stands still (on a loaded machine) would move every pixel.
  await page.goto(base + '?fixed-step&level=4&render-quality=low&render-scale=100');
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
  const cdp4 = await context.newCDPSession(page);
  const stick = [78, 412];
  const knob = [78, 497];
  await touch(cdp4, 'touchStart', [stick, knob]);
  for (let i = 1; i <= 8; ++i) {
    await touch(cdp4, 'touchMove', [[stick[0], stick[1] - 6 * i], [knob[0] + 7 * i, knob[1] + 2 * i]]);
    await page.waitForTimeout(60);
  }
  await page.waitForTimeout(3800);
  const held = await page.screenshot({ path: shot('two-fingers') });
  await touch(cdp4, 'touchEnd', []);
  const idle = await compare(page, idleA, idleB, 0.24, 0.62);
  const driven = await compare(page, idleB, held, 0.24, 0.62);
  console.log('     scene change: idle ' + (100 * idle.changed).toFixed(1) + '%, two fingers ' + (100 * driven.changed).toFixed(1) + '%');
  check(driven.changed > 0.08 && driven.changed > 3 * idle.changed, 'two fingers drive the truck and turn the crane (the scene moves)');

  // 5. Hidden, the game pauses and saves; shown, it goes on.
  await hiddenAndShown(page);
  quiet(page, 'the development page');
  await context.close();

  // 6. Failures, each in a fresh browser profile (its own storage).
  await failureChecks(browser, base);

  // 7. Sideways.
  await sideways(browser, base);

  // 8. The level editor's title, asked in the page's prompt.
  await editorTitle(browser, base);

  console.log('     load to interactive level 1: ' + loadSeconds.toFixed(1) + ' s');
  console.log('     frames per second (headless, software WebGL): ' + fps.toFixed(1) + ' at high quality, ' + fpsLow.toFixed(1) + ' at low');
}

// The level select (the level label), "Make a level", then the editor's
// title: the page's prompt, answered with a rocket the font cannot draw
// and a line break; the draft's file has the title that is left.
async function editorTitle(browser, base) {
  const context = await browser.newContext(phone);
  const page = await openPage(context, base + '?fixed-step');
  const asked = [];
  page.on('dialog', async (d) => {
    asked.push(d.message() + ' [' + d.defaultValue() + ']');
    await d.accept('  Page title \u{1F680} on a phone\n');
  });
  await waitFor(page, 'editor: the game boots to level 1', () => levelOneStarted(page), 60);
  await page.waitForTimeout(1500);
  const cdp = await context.newCDPSession(page);
  const file = '/data/cranetruck/levels/level-001.json';
  // Canvas units over three: the level label, "Make a level", the title.
  let taps = 0;
  await waitFor(page, 'editor: "Make a level" opens the editor with a new draft', async () => {
    if (await readGameFile(page, file)) return true;
    if (taps++ % 12 === 0) {
      await tap(cdp, page, [148, 40]);
      await page.waitForTimeout(1200);
      await tap(cdp, page, [253, 468]);
    }
    return false;
  }, 60);
  taps = 0;
  const titled = await waitFor(page, 'editor: a tap on the title asks for it in the page\'s prompt', async () => {
    if (/"title": "Page title on a phone"/.test(await readGameFile(page, file))) return true;
    if (asked.length === 0 && taps++ % 12 === 0) await tap(cdp, page, [178, 28]);
    return false;
  }, 60);
  check(titled && asked.length === 1 && /My level 1\]$/.test(asked[0]),
        'the editor asks for the title in the page\'s prompt, with the title it has (' + asked.join(' | ') +
        '), and keeps what the game can draw ("Page title on a phone")');
  await page.screenshot({ path: shot('editor-title') });
  quiet(page, 'the editor in the page');
  await context.close();
}

async function framesPerSecond(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    function tick(t) {
      if (t - start < 3000) {
        ++n;
        requestAnimationFrame(tick);
      } else resolve((n * 1000) / (t - start));
    }
    requestAnimationFrame(tick);
  }));
}

// The page's data copied out to IndexedDB now; false when it was not.
async function persisted(page) {
  return page.evaluate(() => new Promise((resolve) => {
    Module['persistData']((ok) => resolve(ok));
    setTimeout(() => resolve(false), 10000);
  }));
}

async function twoTabs(context, first, base) {
  const levelBefore = (await readGameFile(first, prefsFile)).match(/"currentLevel": (\d+)/);
  const second = await openPage(context, base + '?fixed-step');
  const busy = await messageShown(second, 'a second tab says the game is open in another tab', /open in another tab/, 30);
  await second.waitForTimeout(2000);
  const idle = await pageMessage(second);
  check(busy && !idle.game.started && (await first.evaluate(() => window.game.started && !window.game.ended)),
        'a second tab starts no game while the first plays, and says so ("' + (busy ? busy.message.title : '') + '")');
  await second.screenshot({ path: shot('second-tab') });

  // "Play here": the first tab stops and saves; the second plays on from there.
  const firstEvents = (await readGameFile(first, analyticsFile)).split('\n').length;
  await second.click('#message-action');
  const stopped = await messageShown(first, 'the first tab says the game plays in another tab', /playing in another tab/, 30);
  check(stopped && (await first.evaluate(() => window.gameExitStatus)) === 0, 'taking over stops the game in the first tab (it says so)');
  await first.screenshot({ path: shot('first-tab-stopped') });
  const playing = await waitFor(second, 'the second tab starts the game', async () => {
    const log = await readGameFile(second, analyticsFile);
    return starts(log, 2) > 0 && log.split('\n').length >= firstEvents;
  }, 60);
  const level = (await readGameFile(second, prefsFile)).match(/"currentLevel": (\d+)/);
  check(playing && level && levelBefore && level[1] === levelBefore[1],
        'the second tab plays on from the first tab\'s progress (level ' + (level ? level[1] : '?') + ', its analytics kept)');
  quiet(second, 'the second tab');

  // The stopped tab writes nothing more; the playing one does.
  const wrote = await first.evaluate(() => new Promise((resolve) => {
    Module['persistData']((ok) => resolve(ok));
    setTimeout(() => resolve('no answer'), 5000);
  }));
  check(wrote === false, 'the stopped tab copies nothing to IndexedDB');
  // Space (a development key) again until the level is won: the level's
  // opening may still be running.
  let presses = 0;
  const won = await waitFor(second, 'the second tab wins level 2', async () => {
    if (/"status":"complete","progression":"level_002"/.test(await readGameFile(second, analyticsFile))) return true;
    if (presses++ % 12 === 0) await holdKey(second, 'Space');
    return false;
  }, 40);
  check(won && (await persisted(second)), 'the second tab\'s win reaches IndexedDB');
  const secondLog = await readGameFile(second, analyticsFile);
  await second.close();
  // The first tab, reloaded, plays the second tab's progress.
  await first.reload();
  const back = await waitFor(first, 'the first tab, reloaded, starts the game', () => first.evaluate(() => window.game && window.game.started), 60);
  await first.waitForTimeout(1000);
  const log = await readGameFile(first, analyticsFile);
  check(back && log.startsWith(secondLog.trim()), 'the first tab, reloaded after the second closed, has the second tab\'s win');
}

async function hiddenAndShown(page) {
  const visibility = (state) => page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
    Object.defineProperty(document, 'hidden', { value: s === 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  const frames = () => page.evaluate(() => Module['_cranetruck_frames']());
  await visibility('hidden');
  await persisted(page);
  const kept = await readGameFile(page, prefsFile);
  const stored = await readStoredFile(page, prefsFile);
  const f0 = await frames();
  await page.waitForTimeout(2000);
  const f1 = await frames();
  check(f1 === f0 && kept !== '' && stored === kept,
        'hidden, the page pauses the game (' + (f1 - f0) + ' frames in 2 s) and its progress is in IndexedDB');
  await visibility('visible');
  await page.waitForTimeout(2000);
  const f2 = await frames();
  check(f2 > f1, 'shown again, the game goes on (' + (f2 - f1) + ' frames in 2 s)');
}

// Each case in a fresh profile: the address, a script run before the page's
// own, and what the page must say.
const failureCases = [
  { what: 'an unknown address flag', query: '?nonsense', title: /not one the game knows/, text: /nonsense/ },
  { what: 'a bad level number', query: '?level=abc', title: /not one the game knows/, text: /level.*abc/ },
  {
    what: 'no WebGL 2', query: '?fixed-step', title: /cannot draw the game/, text: /WebGL 2/, noDownload: true,
    init: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    },
  },
  {
    what: 'WebGL 2 refused on the game\'s canvas', query: '?fixed-step', title: /cannot draw the game/, text: /WebGL 2/,
    init: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' && this.id === 'canvas' ? null : get.call(this, kind, ...rest);
      };
    },
  },
  {
    what: 'no IndexedDB', query: '?fixed-step', plays: true,
    init: () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); },
  },
  {
    what: 'storage refused', query: '?fixed-step', plays: true,
    init: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    },
  },
];

async function failureChecks(browser, base) {
  for (const c of failureCases) {
    const context = await browser.newContext(phone);
    const page = await openPage(context, null, c.init);
    const resources = [];
    page.on('request', (r) => resources.push(new URL(r.url()).pathname));
    await page.goto(base + c.query);
    const name = c.what.replace(/[^a-z0-9]+/gi, '-').toLowerCase();
    if (c.plays) {
      const played = await waitFor(page, c.what + ': the game plays', () => levelOneStarted(page), 60);
      const noticed = await waitFor(page, c.what + ': the page says progress will not be kept', async () => /will not be kept/.test((await pageMessage(page)).notice), 20);
      await page.screenshot({ path: shot(name) });
      const state = await pageMessage(page);
      check(played && noticed && !state.message, c.what + ': the game plays and the page says once that progress will not be kept');
    } else {
      const shown = await messageShown(page, c.what + ': a message', c.title, 60);
      await page.screenshot({ path: shot(name) });
      const downloaded = resources.some((p) => /cranetruck\..*(wasm|data)$/.test(p));
      check(shown && c.text.test(shown.message.text) && (!c.noDownload || !downloaded),
            c.what + ': "' + (shown ? shown.message.title + ': ' + shown.message.text : 'no message') + '"' +
            (c.noDownload ? ' (nothing downloaded)' : ''));
    }
    await context.close();
  }
}

async function sideways(browser, base) {
  const context = await browser.newContext({ ...phone, viewport: { width: 640, height: 360 } });
  const page = await openPage(context, base + '?fixed-step');
  await waitFor(page, 'sideways: the game starts', () => page.evaluate(() => window.game && window.game.started), 60);
  const hint = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  await page.waitForTimeout(500);
  const frames = () => page.evaluate(() => Module['_cranetruck_frames']());
  const f0 = await frames();
  await page.waitForTimeout(1500);
  const turned = (await hint()) && (await page.evaluate(() => window.game.shown === false)) && (await frames()) === f0;
  await page.screenshot({ path: shot('sideways') });
  await page.setViewportSize({ width: 360, height: 640 });
  const f1 = await frames();
  await page.waitForTimeout(1500);
  const upright = !(await hint()) && (await page.evaluate(() => window.game.shown === true)) && (await frames()) > f1;
  check(turned && upright, 'a phone held sideways gets the "turn your phone" hint and a paused game; upright, the game goes on');
  await context.close();
}

// ---- The players' page ----
async function releaseChecks(browser, server) {
  let base = server.base;
  // A phone at pixel ratio 3, drawn at 2, with a browser profile of its own
  // (a page in a private window cannot be installed).
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cranetruck-profile-'));
  const context = await chromium.launchPersistentContext(profile, { ...launchOptions, ...phone, deviceScaleFactor: 3 });
  const t0 = Date.now();
  const page = await openPage(context, base + '?fixed-step');
  const booted = await waitFor(page, 'the players\' page boots to level 1', () => levelOneStarted(page), 60);
  const loadSeconds = (Date.now() - t0) / 1000;
  await page.waitForTimeout(1500);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 720 && canvas[1] === 1280, 'at pixel ratio 3 the canvas is drawn at ratio 2 (720x1280, is ' + canvas.join('x') + ')');
  const first = await page.screenshot({ path: shot('release') });
  const stats = await compare(page, first, first, 0, 1);
  check(booted && stats.colours > 20, 'the players\' page draws level 1 (' + stats.colours + ' colours)');
  const firstVisit = server.responses.slice();
  const bytes = firstVisit.reduce((n, r) => n + r.bytes, 0);
  const encodings = [...new Set(firstVisit.filter((r) => r.bytes > 10000).map((r) => r.encoding))].join(', ');
  check(firstVisit.every((r) => r.status === 200 || r.status === 304) && !/identity/.test(encodings),
        'the first visit gets every file, the large ones compressed (' + encodings + ')');

  // 2. The development keys do nothing.
  await holdKey(page, 'Space');
  await page.waitForTimeout(3000);
  const won = /"status":"complete"/.test(await readGameFile(page, analyticsFile));
  check(booted && !won && !/"currentLevel": 2/.test(await readGameFile(page, prefsFile)), 'Space does not win a level on the players\' page');
  quiet(page, 'the players\' page');

  // 3. Installable, and offline after the first visit.
  const cdp = await context.newCDPSession(page);
  const kept = await waitFor(page, 'the service worker keeps the page', () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && (await caches.has('cranetruck-' + page.version)));
  }), 60);
  const installable = await cdp.send('Page.getInstallabilityErrors');
  const manifest = await cdp.send('Page.getAppManifest');
  const problems = installable.installabilityErrors.map((e) => e.errorId).concat(manifest.errors.map((e) => e.message));
  check(kept && problems.length === 0, 'the page is installable (' + (problems.join(', ') || 'no installability errors') + ')');
  const version = await page.evaluate(() => page.version);
  await server.stop();
  const t1 = Date.now();
  await page.reload();
  const offline = await waitFor(page, 'offline, the page boots', () => page.evaluate(() => window.game && window.game.started), 60);
  const offlineSeconds = (Date.now() - t1) / 1000;
  await page.waitForTimeout(1500);
  const off = await page.screenshot({ path: shot('offline') });
  const offStats = await compare(page, off, off, 0, 1);
  check(offline && offStats.colours > 20, 'with the server gone, the page boots and draws level 1 from what it kept');
  quiet(page, 'offline');

  // 4. A new version on the server replaces the old one.
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'cranetruck-page-'));
  execFileSync('python3', [pageScript, 'assemble', path.dirname(root), next, '--stamp', 'smoke ' + Date.now()], { stdio: 'ignore' });
  await server.start(next, server.port);
  base = server.base;
  await page.reload();
  const newVersion = await page.evaluate(() => page.version);
  const replaced = await waitFor(page, 'the new version\'s files are the only ones kept', () => page.evaluate(async (v) => {
    const keys = (await caches.keys()).filter((k) => k.startsWith('cranetruck-'));
    return keys.length === 1 && keys[0] === 'cranetruck-' + v;
  }, newVersion), 60);
  const playsNew = await waitFor(page, 'the new version plays', () => page.evaluate(() => window.game && window.game.started), 60);
  check(newVersion !== version && replaced && playsNew, 'a new version on the server plays at the next visit and replaces the old one\'s files (' + version + ' -> ' + newVersion + ')');
  quiet(page, 'the new version');
  await context.close();
  fs.rmSync(next, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });

  // 5. A fresh phone (empty storage): the first level it starts is the one
  // the address asks for or not.
  const otherContext = await browser.newContext(phone);
  const other = await openPage(otherContext, base + '?fixed-step&level=4');
  const started = await waitFor(other, 'the players\' page starts a level with ?level=4 in the address', async () => /"start"/.test(await readGameFile(other, analyticsFile)), 60);
  const log = await readGameFile(other, analyticsFile);
  check(started && /"start".*level_001/.test(log) && !/level_004/.test(log), 'the address cannot pick a level on the players\' page (level 1 is played)');
  await otherContext.close();

  // 6. A shared level's link: #level=CODE opens it, draws it and keeps it in
  // "My levels" (the code of a small level, as the game writes codes).
  const sharedContext = await browser.newContext(phone);
  const shared = await openPage(sharedContext, base + '?fixed-step#level=' + sharedCode);
  const opened = await waitFor(shared, 'the page opens a level from #level= in its address', async () => /"title": "Shared yard"/.test(await readGameFile(shared, sharedFile)), 60);
  // It is kept at once; it draws once the game has booted into it.
  let sharedStats = { colours: 0 };
  const drawn = opened && await waitFor(shared, 'the shared level is drawn', async () => {
    const picture = await shared.screenshot({ path: shot('shared-level') });
    sharedStats = await compare(shared, picture, picture, 0, 1);
    return sharedStats.colours > 20;
  }, 60);
  check(drawn && shared.lines.some((l) => /Playing "Shared yard" from its code/.test(l)),
    'the page opens and draws a shared level from #level= (' + sharedStats.colours + ' colours)');
  await sharedContext.close();

  const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
  console.log('     first visit downloads ' + mb(bytes) + ' (' + firstVisit.length + ' responses, ' + encodings + ')');
  console.log('     load to interactive level 1: ' + loadSeconds.toFixed(1) + ' s online, ' + offlineSeconds.toFixed(1) + ' s offline');
}

(async () => {
  if (!fs.existsSync(path.join(root, 'index.html')) || !fs.existsSync(path.join(root, 'sw.js'))) {
    throw new Error(root + ' is not a page folder (scripts/web-page.py assemble puts one together)');
  }
  const server = new PageServer();
  const base = await server.start(root);
  const browser = await chromium.launch(launchOptions);
  try {
    if (release) await releaseChecks(browser, server);
    else await developmentChecks(browser, base);
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log('     screenshots: ' + shots);
  if (failures.length) {
    console.error(failures.length + ' browser check(s) failed');
    process.exit(1);
  }
  console.log('browser smoke test passed' + (release ? ' (the players\' page)' : ''));
})().catch((e) => {
  console.error('browser smoke test could not run: ' + e.message);
  process.exit(1);
});
