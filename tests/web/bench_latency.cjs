// Key-to-picture latency of the browser build in Debian's headless Chromium: arrow presses sent through the
// DevTools Protocol (Input.dispatchKeyEvent) at random moments, and for each the time until the first canvas
// present after which the canvas shows the ship moved. Part of scripts/bench-latency.sh.
// Usage: node bench_latency.cjs URL PRESSES LABEL QUERY [LABEL QUERY]...   (playwright-core on NODE_PATH)
// Each run has a LABEL for its line and a QUERY, its address settings ("low-power=0&low-latency=0"). The press counts from the key
// event's own time stamp (the browser's, when it took the key); the picture from the present that put the
// moved ship on the canvas (performance.now() as the page's present ends). Both clocks are the page's.
'use strict';
const { chromium } = require('playwright-core');

const [url, presses, ...runs] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const FRAME_MS = 1000 / 60;
// After a release the ship stops within a few frames; a press unseen this long is a miss.
const SETTLE_MS = 120;
const PRESS_TIMEOUT_MS = 1000;
const KEYS = {
  up: { key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 },
  down: { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 },
};

// In the page: learns the ship's sprite at its start and watches every present for it to move.
function installProbe() {
  // The ship's sprite is 48 by 16 pixels from (40, 240) at the start; it moves between rows 50 and 460.
  const SHIP = { x: 40, y: 240, width: 48, height: 16, minY: 50, maxY: 460 };
  // Rows either side of where the ship was that are searched for it; damage closer than this to the
  // present before belongs to the same one.
  const SEARCH_ROWS = 24;
  const context = Module.web.context;
  const probe = (window.latencyProbe = { ink: null, press: null, lastPresentAt: 0, SHIP });

  const black = (data, index) => data[index] === 0 && data[index + 1] === 0 && data[index + 2] === 0;
  // The ship's top nearest to row near within SEARCH_ROWS: every ink pixel black (enemies drawn over the
  // ship only add black); -1 when it is not there.
  probe.find = function(near) {
    const top = Math.max(0, near - SEARCH_ROWS);
    const rows = Math.min(SHIP.height + 2 * SEARCH_ROWS, 480 - top);
    const data = context.getImageData(SHIP.x, top, SHIP.width, rows).data;
    const at = (y) => y - top >= 0 && y - top + SHIP.height <= rows &&
      probe.ink.every((offset) => black(data, ((y - top + Math.floor(offset / SHIP.width)) * SHIP.width +
                                                offset % SHIP.width) * 4));
    for (let distance = 0; distance <= SEARCH_ROWS; distance++) {
      if (at(near - distance))
        return near - distance;
      if (distance > 0 && at(near + distance))
        return near + distance;
    }
    return -1;
  };
  // Called at a few presents: the pixels black in each of them, so that an enemy passing over one adds none.
  probe.learn = function() {
    const data = context.getImageData(SHIP.x, SHIP.y, SHIP.width, SHIP.height).data;
    probe.ink = (probe.ink || [...Array(SHIP.width * SHIP.height).keys()]).filter((offset) => black(data, offset * 4));
    return probe.ink.length;
  };
  window.addEventListener('keydown', (event) => {
    const press = probe.press;
    if (press && press.pressedAt === undefined) {
      press.pressedAt = event.timeStamp;
      press.listenedAt = performance.now();
      press.phase = event.timeStamp - probe.lastPresentAt;
    }
  }, true);
  const shown = Module.onPresent;
  Module.onPresent = function(count) {
    const now = performance.now();
    if (shown)
      shown(count);
    const press = probe.press;
    if (press && press.pressedAt !== undefined && press.latency === undefined && now >= press.pressedAt) {
      press.presents++;
      const found = probe.find(press.shipY);
      if (found >= 0 && found !== press.shipY)
        press.latency = now - press.pressedAt;
    }
    probe.lastPresentAt = now;
  };
}

const rank = (sorted, share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];

async function run(browser, label, query) {
  const page = await browser.newPage();
  await page.goto(url + '?' + query);
  // The game plays once the canvas has been clicked.
  await page.waitForFunction(() => Module.web, null, { timeout: 20000 });
  await page.click('#screen');
  await page.waitForFunction(() => Module.web.presents > 10, null, { timeout: 20000 });
  await page.evaluate(installProbe);
  let inked = 0;
  for (let look = 0; look < 4; look++) {
    inked = await page.evaluate(() => window.latencyProbe.learn());
    await sleep(FRAME_MS);
  }
  if (inked < 40)
    throw new Error(`${query}: no ship at its start on the canvas (${inked} pixels)`);
  const session = await page.context().newCDPSession(page);
  const latencies = [];
  // From the present before the press to the picture: how many frames the order puts between them.
  const afterPresent = [];
  const shownBy = [0, 0, 0];
  let missed = 0;
  let listenedLate = 0;
  let shipY = 240;
  for (let i = 0; i < presses; i++) {
    await sleep(SETTLE_MS);
    shipY = await page.evaluate((near) => window.latencyProbe.find(near), shipY);
    if (shipY < 0)
      throw new Error(`${query}: the ship is lost after ${i} presses`);
    const key = shipY > (50 + 460) / 2 ? KEYS.up : KEYS.down;
    await page.evaluate((y) => { window.latencyProbe.press = { shipY: y, presents: 0 }; }, shipY);
    await sleep(Math.random() * 2 * FRAME_MS);
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
    const started = Date.now();
    let press;
    do {
      await sleep(5);
      press = await page.evaluate(() => window.latencyProbe.press);
    } while (press.latency === undefined && Date.now() - started < PRESS_TIMEOUT_MS);
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await page.evaluate(() => { window.latencyProbe.press = null; });
    if (press.latency === undefined) {
      missed++;
      continue;
    }
    latencies.push(press.latency);
    afterPresent.push(press.latency + press.phase);
    shownBy[Math.min(press.presents, 3) - 1]++;
    listenedLate += press.listenedAt - press.pressedAt;
  }
  await page.close();
  latencies.sort((a, b) => a - b);
  afterPresent.sort((a, b) => a - b);
  const name = `${label}:`;
  if (latencies.length === 0) {
    console.log(`${name.padEnd(56)} ${presses} presses, none seen`);
    return false;
  }
  const figure = (value) => value.toFixed(2).padStart(6);
  console.log(`${name.padEnd(56)} median ${figure(rank(latencies, 0.5))} ms, 95th percentile ` +
              `${figure(rank(latencies, 0.95))} ms, ${latencies[0].toFixed(2)} to ` +
              `${latencies[latencies.length - 1].toFixed(2)}; ${presses} presses shown by the 1st/2nd/later present ` +
              `after them ${shownBy.join('/')}, missed ${missed}; from the present before a press to its picture ` +
              `${rank(afterPresent, 0.5).toFixed(2)} ms; the page had each key ` +
              `${(listenedLate / latencies.length).toFixed(2)} ms after its time stamp`);
  return missed === 0;
}

async function main() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // As root in a container Chromium's sandbox cannot start.
    args: ['--no-sandbox'],
  });
  let ok = true;
  for (let i = 0; i + 1 < runs.length; i += 2)
    ok = (await run(browser, runs[i], runs[i + 1])) && ok;
  await browser.close();
  process.exit(ok ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
