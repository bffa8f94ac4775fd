// The browser build on phones and tablets in Debian's headless Chromium (touch emulation, several fingers
// through the DevTools protocol): the page laid out for the device, the touch controls, pause on a turn, 60
// frames a second on a processor slowed four times, installable, offline, and a rebuilt page taking over.
// Usage: node phone_test.cjs URL START.png FIRING.png SCREENSHOT_FOLDER REPLAY_FOLDER PAGE_FOLDER REBUILT_FOLDER
//        (playwright-core on NODE_PATH)
// URL serves the build; PAGE_FOLDER is that build, REBUILT_FOLDER the same with a changed script and its
// page made again, as a new build is. REPLAY_FOLDER receives the replay of a run played by touch
// (touch.replay), which run.sh has the Linux simulator verify.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const {
  check, failed, sleep, learnSprites, shipLeft, shotSamples, median, waitFor, settledShip, frameRate, presents,
  compareSharp,
} = require('./page_view.cjs');

const [url, simPng, firingPng, shots, replayFolder, pageFolder, rebuiltFolder] = process.argv.slice(2);
const LABELS = ['left', 'right', 'up', 'down', 'fire'];
const BROWSER = { executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] };

const errors = [];
function watchErrors(page, name) {
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(`${name}: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`${name}: ${error}`));
}

// The boxes of what the page shows, in CSS px.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const labelled = {};
    for (const element of document.querySelectorAll('#touch [aria-label]'))
      labelled[element.getAttribute('aria-label')] = box(element);
    return {
      canvas: box(document.getElementById('screen')), bar: box(document.getElementById('bar')),
      pad: box(document.getElementById('pad')), fire: box(document.getElementById('fire')), labelled,
      shown: !document.getElementById('touch').hidden, width: innerWidth, height: innerHeight,
      layoutWidth: document.documentElement.clientWidth, enlarge: Module.web.enlarge,
    };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const centre = (box) => ({ x: box.left + box.width / 2, y: box.top + box.height / 2 });

// Fingers on the screen, a list of [id, point]: all that are down for a start or a move, those lifted for an
// end; none for a cancel.
function touch(session, type, fingers) {
  return session.send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map(([id, point]) => ({ x: point.x, y: point.y, id })),
  });
}

// The keys lines of a replay, in order: the letters held from each frame on.
function keysLines(replay) {
  return replay.split('\n').filter((line) => /^\d+ [LRUDS-]+$/.test(line)).map((line) => line.split(' ')[1]);
}

// Two fingers play: one on the pad's right arm and one on fire move the ship right while it fires; the
// first slid to the left arm moves it back without lifting; lifted, the ship stops and the other still
// fires; a touch the system cancels lets go of everything. Returns the run's replay as the page offers it.
async function playByTouch(page, session, name, layout) {
  const right = centre(layout.labelled.right), left = centre(layout.labelled.left), fire = centre(layout.fire);
  await touch(session, 'touchStart', [[1, { x: fire.x, y: fire.y }]]);
  await touch(session, 'touchEnd', []);
  await page.waitForFunction(() => Module.web.active === true && Module.web.presents > 30, null, { timeout: 20000 });
  const idle = await shotSamples(page, 5);
  const from = await settledShip(page);
  await touch(session, 'touchStart', [[1, right], [2, fire]]);
  const movedRight = await waitFor(() => shipLeft(page), (x) => x > from + 20);
  await sleep(300);
  const firing = await shotSamples(page, 5);
  await touch(session, 'touchMove', [[1, left], [2, fire]]);
  const movedLeft = await waitFor(() => shipLeft(page), (x) => x >= 0 && x < movedRight - 20);
  await touch(session, 'touchEnd', [[1, left]]);
  const stopped = await settledShip(page);
  await sleep(500);
  const stillStopped = await shipLeft(page);
  const stillFiring = await shotSamples(page, 5);
  await touch(session, 'touchCancel', []);
  await sleep(1500);
  const afterCancel = await shotSamples(page, 5);
  const held = await page.evaluate(() => document.querySelectorAll('#touch .held').length);
  console.log(`${name}: ship's left edge ${from}, ${movedRight} with right and fire, ${movedLeft} slid to left, ` +
              `${stopped} and ${stillStopped} lifted; shots ${median(idle)} idle, ${median(firing)} firing, ` +
              `${median(stillFiring)} with fire alone, ${median(afterCancel)} after the cancel`);
  check(movedRight > from + 20 && median(firing) >= median(idle) + 3,
        `${name}: two fingers at once move the ship and fire`);
  check(movedLeft < movedRight - 20, `${name}: a finger sliding from right to left changes keys without lifting`);
  check(stopped > 0 && stillStopped === stopped && median(stillFiring) >= median(idle) + 3,
        `${name}: a lifted finger lets go of its key, the other finger still fires`);
  check(median(afterCancel) + 3 <= median(stillFiring) && held === 0, `${name}: a cancelled touch lets go of every key`);
  return page.evaluate(() => {
    document.getElementById('screen').blur();
    return new Promise((resolve) => setTimeout(() => resolve(Module.readRunReplay()), 300));
  });
}

// The touch controls follow the page's controls settings: with fire on J and the fire toggle, one tap of
// the fire button fires for seconds and the next tap stops it.
async function touchTakesTheControls(browser) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  await context.addInitScript(() => localStorage.setItem('vekmora-controls',
    JSON.stringify({ preset: '', keys: { fire: 'J' }, toggle: true })));
  const page = await context.newPage();
  watchErrors(page, 'controls');
  const session = await context.newCDPSession(page);
  await page.goto(url);
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  await sleep(300);
  const fire = centre((await layoutOf(page)).fire);
  // a tap as a finger's, some frames long
  const tap = async () => {
    await touch(session, 'touchStart', [[1, fire]]);
    await sleep(100);
    await touch(session, 'touchEnd', []);
  };
  // the first touch gives the game the focus: a tap on the picture
  const picture = centre((await layoutOf(page)).canvas);
  await touch(session, 'touchStart', [[1, picture]]);
  await touch(session, 'touchEnd', []);
  await page.waitForFunction(() => Module.web.active === true, null, { timeout: 5000 });
  await sleep(500);
  await tap();
  await sleep(1500);
  const firing = await shotSamples(page, 10);
  await tap();
  await sleep(1500);
  const stopped = await shotSamples(page, 10);
  const code = await page.evaluate(() => Module.controlKeyCode('fire'));
  console.log(`controls: fire on ${code} with the toggle: shots ${median(firing)} after a tap, ${median(stopped)} after the next`);
  check(code === 'KeyJ' && median(firing) >= median(stopped) + 5,
        'the touch fire button takes the fire toggle and the key fire is on');
  await context.close();
}

// A phone upright, the same on its side, one on its side with a notch and rounded corners (the safe area's
// insets of a common phone), and a tablet: the page is laid out for the device, within its safe area, the
// controls are there for a finger and cover nothing, the picture is sharp, touches move nothing but the ship.
async function devices(browser) {
  const none = { top: 0, right: 0, bottom: 0, left: 0 };
  const cases = [
    ['portrait phone', 390, 844, 3, none],
    ['landscape phone', 844, 390, 3, none],
    ['notched phone', 844, 390, 3, { top: 0, right: 47, bottom: 21, left: 47 }],
    ['tablet', 1024, 1366, 2, none],
  ];
  for (const [name, width, height, ratio, safe] of cases) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio, isMobile: true,
                                               hasTouch: true });
    const page = await context.newPage();
    watchErrors(page, name);
    const session = await context.newCDPSession(page);
    await session.send('Emulation.setSafeAreaInsetsOverride', { insets: safe });
    await page.goto(url);
    await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
    await sleep(300);
    const layout = await layoutOf(page);
    const { canvas, bar, pad, fire, labelled } = layout;
    const upright = height > width;
    console.log(`${name}: picture ${canvas.width}x${canvas.height} at ${canvas.left},${canvas.top} (drawn at ` +
                `${layout.enlarge}x), pad at ${pad.left},${pad.top}, fire at ${fire.left},${fire.top}, bar ${bar.height} high`);
    check(layout.layoutWidth === width, `${name}: the page is laid out for the device's width (${layout.layoutWidth})`);
    check(layout.shown && LABELS.every((label) => labelled[label] && labelled[label].width >= 44 &&
                                                   labelled[label].height >= 44),
          `${name}: the touch controls show, each named for its key and at least 44 px`);
    const inside = (box) => box.left >= safe.left && box.top >= safe.top && box.right <= width - safe.right &&
                            box.bottom <= bar.top;
    check(!overlap(pad, canvas) && !overlap(fire, canvas) && !overlap(pad, fire) && inside(pad) && inside(fire) &&
          inside(canvas) && bar.bottom - bar.top >= 40 + safe.bottom,
          `${name}: the controls cover neither the picture nor each other nor the bar, all in the safe area`);
    // within a CSS pixel: the picture keeps the frame's shape on whole device pixels
    const room = { width: width - safe.left - safe.right, height: bar.top - safe.top };
    check(upright ? Math.abs(canvas.width - room.width) <= 1 && canvas.top === safe.top && pad.top >= canvas.bottom
                  : Math.abs(canvas.height - room.height) <= 1 && pad.right <= canvas.left && fire.left >= canvas.right,
          upright ? `${name}: the picture spans the width at the top, the controls below`
                  : `${name}: the picture spans the height, the controls beside it`);

    const replay = await playByTouch(page, session, name, layout);
    if (name === 'portrait phone') {
      fs.writeFileSync(path.join(replayFolder, 'touch.replay'), replay);
      const keys = keysLines(replay);
      const order = ['RS', 'LS', 'S', '-'];
      let at = 0;
      for (const want of order)
        at = keys.indexOf(want, at) >= 0 ? keys.indexOf(want, at) + 1 : Infinity;
      check(at !== Infinity, `${name}: the run's replay holds the touches as keys (${keys.join(' ')})`);
    }
    await page.screenshot({ path: path.join(shots, `${name.replace(' ', '-')}.png`) });
    const picture = { x: canvas.left * ratio, y: canvas.top * ratio, height: canvas.height * ratio };
    const { sharp, channels } = await compareSharp(page, picture, simPng);
    console.log(`${name}: the controls text against the sharply scaled frame: mean ${sharp.mean.toFixed(2)}, ` +
                `worst ${sharp.worst.toFixed(1)}, ${sharp.off} of ${channels} channel values off by more than 64`);
    // Filtered down from three times to about 2.2, the browser's filter strays from the linear one more than
    // fullscreen's does from four to 3.3: a little more room, never the whole way from ink to paper.
    check(sharp.mean < 4 && sharp.off < channels / 100, `${name}: the picture is the frame sharply scaled`);

    // A swipe and a long press on the game move nothing: no scroll, no zoom, no menu, no selection.
    const middle = centre(canvas);
    await touch(session, 'touchStart', [[5, middle]]);
    for (let step = 1; step <= 10; step++)
      await touch(session, 'touchMove', [[5, { x: middle.x + step * 5, y: middle.y - step * 20 }]]);
    await touch(session, 'touchEnd', []);
    await sleep(300);
    const still = await page.evaluate(() => ({
      scrolled: window.scrollX + window.scrollY, scale: window.visualViewport.scale,
      offset: window.visualViewport.offsetLeft + window.visualViewport.offsetTop,
      menu: document.getElementById('screen').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true,
                                                                                           cancelable: true })),
      selectable: getComputedStyle(document.body).userSelect,
    }));
    check(still.scrolled === 0 && still.scale === 1 && still.offset === 0 && !still.menu && still.selectable === 'none',
          `${name}: touches neither scroll nor zoom the page, nor open its menu (${JSON.stringify(still)})`);
    const reachable = await page.evaluate(() => ['fullscreen', 'replay-save', 'replay-watch'].every((id) => {
      const element = document.getElementById(id);
      const r = element.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return r.height >= 30 && r.bottom <= innerHeight && r.right <= innerWidth && element.contains(hit);
    }));
    check(reachable, `${name}: the bar's fullscreen, download and watch are there for a finger`);

    if (name === 'portrait phone') {
      await turn(page, session);
      await slowProcessor(page, session, context);
    }
    await context.close();
  }
}

// The phone turned on its side pauses the game, in the new layout; a tap on the game plays on.
async function turn(page, session) {
  await page.waitForFunction(() => Module.web.active === false, null, { timeout: 5000 }).catch(() => {});
  const fire = centre((await layoutOf(page)).fire);
  await touch(session, 'touchStart', [[1, fire]]);
  await touch(session, 'touchEnd', []);
  await page.waitForFunction(() => Module.web.active === true, null, { timeout: 5000 });
  await session.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                                                             screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await sleep(500);
  const pausedAt = await presents(page);
  await sleep(1000);
  const pausedLater = await presents(page);
  const status = await page.evaluate(() => document.getElementById('status').textContent);
  const turned = await layoutOf(page);
  await touch(session, 'touchStart', [[1, centre(turned.canvas)]]);
  await touch(session, 'touchEnd', []);
  const resumed = await waitFor(() => presents(page), (count) => count >= pausedLater + 30);
  console.log(`turned: ${pausedLater - pausedAt} frames in 1 s, "${status}", picture ${turned.canvas.width}x` +
              `${turned.canvas.height}, ${resumed - pausedLater} frames after a tap`);
  check(pausedLater === pausedAt && /^Paused/.test(status), 'a turn of the device pauses the game, and the bar says so');
  check(turned.canvas.right <= turned.fire.left && turned.pad.right <= turned.canvas.left,
        'the turned page is laid out on its side');
  check(resumed >= pausedLater + 30, 'a tap on the game plays on after a turn');
}

// 60 frames a second with the processor slowed four times, two fingers on the controls; the tab's share of
// a core as tests/web/bench.sh measures it is told for the record.
async function slowProcessor(page, session, context) {
  const layout = await layoutOf(page);
  const metrics = await context.newCDPSession(page);
  await metrics.send('Performance.enable');
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await touch(session, 'touchStart', [[1, centre(layout.labelled.up)], [2, centre(layout.fire)]]);
  await page.waitForFunction(() => Module.web.active === true, null, { timeout: 5000 });
  const task = async () => {
    const { metrics: all } = await metrics.send('Performance.getMetrics');
    return Object.fromEntries(all.map((m) => [m.name, m.value]));
  };
  const before = await task();
  const { rates, rate } = await frameRate(page);
  const after = await task();
  await touch(session, 'touchCancel', []);
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const share = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
  console.log(`processor slowed 4x, two fingers down: ${rates.map((r) => r.toFixed(2)).join(', ')} frames a second, ` +
              `median ${rate.toFixed(2)}; the tab took ${(share * 100).toFixed(1)}% of a (slowed) core`);
  // Each period counts from the end of the last wait, and the slowed page ends a wait late now and then
  // (the browser's own work at the screen's refresh, four times as long, lands on it): about 2 % is lost,
  // where the desktop check allows 2 % for other work on the machine. 3 % here.
  check(Math.abs(rate - 60) <= 60 * 0.03, 'with the processor slowed four times the game runs at 60 frames a second');
}

// A desktop page without a touch screen shows no controls until a touch comes, and puts them away again
// when a key is used: the picture goes back to its whole factor.
async function desktopMeetsATouch(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  watchErrors(page, 'desktop');
  await page.goto(url);
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  await page.click('#screen');
  const before = await layoutOf(page);
  await page.evaluate(() => window.dispatchEvent(new Event('touchstart')));
  const touched = await layoutOf(page);
  await page.keyboard.press('ArrowRight');
  const keyed = await layoutOf(page);
  console.log(`desktop: picture ${before.canvas.width} wide, ${touched.canvas.width} with the controls, ` +
              `${keyed.canvas.width} after a key`);
  check(!before.shown && touched.shown && !keyed.shown && before.canvas.width === 640 &&
        keyed.canvas.width === 640 && touched.canvas.right <= touched.fire.left,
        'a desktop page shows the controls from a touch on, and puts them away at a key');
  await context.close();
}

// A static server for one folder at a time on one port (the same origin throughout), or none: stopped, a
// visit meets a refused connection, as without a network. No caching headers, as a plain server sends.
function folderServer() {
  const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  let server = null;
  const sockets = new Set();
  return {
    start(folder, port) {
      server = http.createServer((request, response) => {
        const name = new URL(request.url, 'http://here').pathname.slice(1) || 'index.html';
        const file = path.join(folder, path.basename(name));
        fs.readFile(file, (error, body) => {
          response.writeHead(error ? 404 : 200, { 'Content-Type': TYPES[path.extname(file)] || 'text/plain',
                                                  'Last-Modified': new Date(0).toUTCString() });
          response.end(error ? '' : body);
        });
      });
      server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
      });
      return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server.address().port)));
    },
    stop() {
      sockets.forEach((socket) => socket.destroy());
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

const buildOf = (folder) => /var BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];

// The page plays: frames come once the game is clicked. Which build runs, and whether its script is the
// rebuilt one.
async function plays(page) {
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  await page.click('#screen');
  const running = await page.waitForFunction(() => Module.web.presents > 30, null, { timeout: 20000 })
    .then(() => true, () => false);
  return { running, ...(await page.evaluate(() => ({ build: BUILD, rebuilt: typeof rebuiltPage !== 'undefined' }))) };
}

// Installable; a second visit without a network plays the build kept; a rebuilt page served afterwards is
// the one that runs, and the one kept from then on.
async function installedAndOffline() {
  const first = buildOf(pageFolder), second = buildOf(rebuiltFolder);
  const server = folderServer();
  const port = await server.start(pageFolder, 0);
  const address = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vekmora-phone-'));
  const context = await chromium.launchPersistentContext(profile, BROWSER);
  try {
    const page = context.pages()[0] || await context.newPage();
    watchErrors(page, 'installed');
    const session = await context.newCDPSession(page);
    await page.goto(address);
    // the build's worker controls the page, and its cache alone holds the page's seven files
    const kept = (build) => waitFor(() => page.evaluate(async (build) => {
      const names = await caches.keys();
      const worker = navigator.serviceWorker.controller;
      return worker !== null && worker.state === 'activated' && worker.scriptURL.endsWith('/sw.js') &&
             names.length === 1 && names[0] === 'vekmora-' + build &&
             (await (await caches.open(names[0])).keys()).length === 7;
    }, build), (done) => done, 20000);
    check(await kept(first), 'a first visit keeps the page, script, module, manifest and icons of its build');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    const manifest = await session.send('Page.getAppManifest');
    console.log(`installability: ${JSON.stringify(installabilityErrors)}; manifest errors ${JSON.stringify(manifest.errors)}`);
    check(installabilityErrors.length === 0 && manifest.errors.length === 0, 'Chromium finds the page installable');

    await server.stop();
    await page.reload();
    const offline = await plays(page);
    check(offline.running && offline.build === first, `with no network a second visit plays (build ${offline.build})`);

    await server.start(rebuiltFolder, port);
    await page.reload();
    const rebuilt = await plays(page);
    check(rebuilt.running && rebuilt.build === second && rebuilt.rebuilt,
          `a rebuilt page served afterwards is the one that runs (build ${rebuilt.build}, its own script: ${rebuilt.rebuilt})`);
    check(await kept(second), 'the rebuilt page replaces the kept one');
    await server.stop();
    await page.reload();
    const rebuiltOffline = await plays(page);
    check(rebuiltOffline.running && rebuiltOffline.build === second && rebuiltOffline.rebuilt,
          `with no network again the rebuilt page plays (${JSON.stringify(rebuiltOffline)})`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const browser = await chromium.launch(BROWSER);
  const blank = await browser.newPage();
  await learnSprites(blank, simPng, firingPng);
  await blank.close();
  await devices(browser);
  await touchTakesTheControls(browser);
  await desktopMeetsATouch(browser);
  await browser.close();
  await installedAndOffline();
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
}

main().then(() => {
  console.log(failed() === 0 ? 'phone: all checks passed' : `phone: ${failed()} checks failed`);
  process.exit(failed() === 0 ? 0 : 1);
}, (error) => {
  console.log('FAIL: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
