// Drives the browser build in Debian's headless Chromium and checks what a player sees.
// Usage: node browser_test.cjs URL SIMULATOR_FRAME.png SCREENSHOT_FOLDER (playwright-core on NODE_PATH)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const [url, simPng, shots] = process.argv.slice(2);
// The HUD's two control texts: 13 and 25 half-width cells of 8 px from (10, 10) and (10, 28).
const CONTROLS = { x: 10, y: 10, width: 25 * 8, height: 28 + 16 - 10 };
// The ship starts here; its sprite is 16 rows tall.
const SHIP = { x: 40, y: 240, rows: 16 };
const RATE_SECONDS = 5;
const RATE_WINDOWS = 3;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'}: ${what}`);
  if (!ok)
    failures++;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// RGBA bytes of a canvas block.
function block(page, x, y, width, height) {
  return page.evaluate(([x, y, width, height]) => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(x, y, width, height).data);
  }, [x, y, width, height]);
}

// The same block of a PNG, decoded by the browser.
function pngBlock(page, file, x, y, width, height) {
  const data = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async ([data, x, y, width, height]) => {
    const image = new Image();
    image.src = data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(x, y, width, height).data);
  }, [data, x, y, width, height]);
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
      count++;
  return count;
}

// The ship's x: where its first two cells, as the simulator draws them at the start, show in its rows
// (only they: a new shot may overlap the third). An exact match first; else a place where all their ink
// is, for an enemy drawn over the ship only adds ink. -1 when it is not found.
let shipTemplate = null;
async function shipLeft(page) {
  return page.evaluate(([template, y, rows]) => {
    const canvas = document.getElementById('screen');
    const band = canvas.getContext('2d').getImageData(0, y, canvas.width, rows).data;
    const width = template.length / rows;
    let covered = -1;
    for (let x = 0; x + width <= canvas.width; x++) {
      let exact = true, inked = true;
      for (let row = 0; row < rows && inked; row++)
        for (let column = 0; column < width && inked; column++) {
          const ink = band[(row * canvas.width + x + column) * 4] < 128;
          exact = exact && ink === template[row * width + column];
          inked = ink || !template[row * width + column];
        }
      if (exact)
        return x;
      if (inked && covered < 0)
        covered = x;
    }
    return covered;
  }, [shipTemplate, SHIP.y, SHIP.rows]);
}

// Dark pixels in the two cells just past the ship's three: shots leave every fourth frame 8 px a frame,
// so the newest is there every other frame, steered at most some 27 rows up or down; approachers hover
// from 64 px past the ship's left and never reach them while the ship stays put.
async function inkAhead(page, left) {
  const x = left + 48, width = 15, y = SHIP.y - 32, height = 80;
  const pixels = await block(page, x, y, width, height);
  let ink = 0;
  for (let i = 0; i < pixels.length; i += 4)
    ink += pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128;
  return ink;
}

// How many of count samples, 100 ms apart, see ink ahead of the ship.
async function samplesWithInkAhead(page, left, count) {
  let seen = 0;
  for (let i = 0; i < count; i++) {
    seen += (await inkAhead(page, left)) > 0;
    await sleep(100);
  }
  return seen;
}

// Samples fn every 100 ms until done(value) or timeoutMs passes; the last value.
async function waitFor(fn, done, timeoutMs = 3000) {
  const end = Date.now() + timeoutMs;
  let value = await fn();
  while (!done(value) && Date.now() < end) {
    await sleep(100);
    value = await fn();
  }
  return value;
}

// The ship's left edge once it has stopped: two samples 200 ms apart agree (within 5 s).
async function settledShip(page) {
  let last = await shipLeft(page);
  for (let i = 0; i < 25; i++) {
    await sleep(200);
    const now = await shipLeft(page);
    if (now === last)
      return now;
    last = now;
  }
  return last;
}

const presents = (page) => page.evaluate(() => Module.web ? Module.web.presents : 0);

async function main() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // As root in a container Chromium's sandbox cannot start.
    args: ['--no-sandbox'],
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push('request failed: ' + request.url()));
  const outside = [];
  page.on('request', (request) => {
    if (!request.url().startsWith(url) && !request.url().startsWith('data:'))
      outside.push(request.url());
  });

  // the ship's first two cells, ink or not, from the simulator's frame
  const shipPixels = await pngBlock(page, simPng, SHIP.x, SHIP.y, 32, SHIP.rows);
  shipTemplate = [];
  for (let i = 0; i < shipPixels.length; i += 4)
    shipTemplate.push(shipPixels[i] < 128);
  check(shipTemplate.filter(Boolean).length > 20, 'the simulator\'s frame shows the ship at its start');

  await page.goto(url);
  await page.waitForFunction(() => Module.web && Module.web.presents > 30, null, { timeout: 20000 });
  check((await page.title()) === 'VekmoraVer1.00', 'the page is titled VekmoraVer1.00');
  await page.screenshot({ path: path.join(shots, 'page.png') });

  // the HUD's control texts, pixel for pixel
  const ours = await block(page, CONTROLS.x, CONTROLS.y, CONTROLS.width, CONTROLS.height);
  const theirs = await pngBlock(page, simPng, CONTROLS.x, CONTROLS.y, CONTROLS.width, CONTROLS.height);
  const differing = differingPixels(ours, theirs);
  let ink = 0;
  for (let i = 0; i < ours.length; i += 4)
    ink += ours[i] === 0;
  console.log(`HUD controls: ${CONTROLS.width}x${CONTROLS.height} px, ${ink} ink, ${differing} differing`);
  check(differing === 0 && ink > 0, 'the HUD control texts are the simulator\'s pixels');

  // 60 frames a second within 2 %, over 5 s: the median of three such windows, as other work on the
  // machine may take the processor for a while
  const rates = [];
  for (let i = 0; i < RATE_WINDOWS; i++)
    rates.push(await page.evaluate(async (seconds) => {
      const startCount = Module.web.presents, start = performance.now();
      await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
      return (Module.web.presents - startCount) / ((performance.now() - start) / 1000);
    }, RATE_SECONDS));
  const rate = [...rates].sort((a, b) => a - b)[Math.floor(RATE_WINDOWS / 2)];
  console.log(`frame rate: ${rates.map((r) => r.toFixed(2)).join(', ')} per second over ${RATE_SECONDS} s, ` +
              `median ${rate.toFixed(2)}`);
  check(Math.abs(rate - 60) <= 60 * 0.02, 'the game runs at 60 frames a second within 2 %');
  const shown = await page.evaluate(() => document.getElementById('rate').textContent);
  check(/^\d+ fps$/.test(shown) && Math.abs(parseInt(shown, 10) - 60) <= 3, `the page shows its rate (${shown})`);

  // holding space fires: shots just ahead of the still ship while it is held, none before or after
  const still = await settledShip(page);
  const beforeFiring = await samplesWithInkAhead(page, still, 10);
  await page.keyboard.down('Space');
  const firing = await samplesWithInkAhead(page, still, 20);
  await page.screenshot({ path: path.join(shots, 'firing.png') });
  await page.keyboard.up('Space');
  await sleep(1000);
  const afterFiring = await samplesWithInkAhead(page, still, 10);
  console.log(`samples with ink ahead of the ship at ${still}: ${beforeFiring}/10 before, ${firing}/20 firing, ` +
              `${afterFiring}/10 after`);
  check(still >= 0 && beforeFiring === 0 && firing >= 4 && afterFiring === 0, 'holding space fires');

  // holding ArrowRight moves the ship, letting go stops it
  const before = await settledShip(page);
  await page.keyboard.down('ArrowRight');
  const moving = await waitFor(() => shipLeft(page), (x) => x > before + 20);
  await page.keyboard.up('ArrowRight');
  const after = await settledShip(page);
  console.log(`ship's left edge: ${before}, then ${moving} while held, ${after} once let go`);
  check(before >= 0 && moving > before + 20 && after >= moving, 'holding ArrowRight moves the ship right');
  const scrolled = await page.evaluate(() => window.scrollX + window.scrollY);
  check(scrolled === 0, 'the arrow keys do not scroll the page');

  // a blur, then a hidden page, stop the game clock; a return resumes it
  const pauses = [
    ['blur', () => document.getElementById('screen').blur(), () => document.getElementById('screen').focus()],
    ['hidden page', () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, () => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    }],
  ];
  for (const [name, pause, resume] of pauses) {
    await page.evaluate(pause);
    await sleep(200);
    const pausedAt = await presents(page);
    const clockAt = await block(page, 380, 10, 40, 16);
    await sleep(1500);
    const pausedLater = await presents(page);
    const clockLater = await block(page, 380, 10, 40, 16);
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    await page.evaluate(resume);
    const resumed = await waitFor(() => presents(page), (count) => count >= pausedLater + 60);
    console.log(`${name}: ${pausedLater - pausedAt} frames in 1.5 s paused, ${resumed - pausedLater} after`);
    check(pausedLater === pausedAt && differingPixels(clockAt, clockLater) === 0, `a ${name} stops the game clock`);
    check(/Paused/.test(status), `the page says it is paused after a ${name}`);
    check(resumed >= pausedLater + 60, `the return from a ${name} resumes the game`);
  }

  // a key let go while the game is away stays let go on return: the ship stops short of the left edge
  const heldFrom = await settledShip(page);
  await page.keyboard.down('ArrowLeft');
  const leaving = await waitFor(() => shipLeft(page), (x) => x < heldFrom - 8);
  await page.evaluate(() => document.getElementById('screen').blur());
  await page.keyboard.up('ArrowLeft');
  await page.evaluate(() => document.getElementById('screen').focus());
  const returnedAt = await settledShip(page);
  await sleep(600);
  const laterAt = await shipLeft(page);
  console.log(`ship's left edge: ${heldFrom}, ${leaving} while held, ${returnedAt} after the return, ${laterAt} later`);
  check(leaving < heldFrom && returnedAt > 8 && laterAt === returnedAt, 'no key stays held across a blur');

  // a second tab is a second game: nothing there finds the first
  const second = await browser.newPage();
  second.on('console', (message) => {
    if (message.type() === 'error')
      errors.push('second tab: ' + message.text());
  });
  await second.goto(url);
  const secondRuns = await second.waitForFunction(() => Module.web && Module.web.presents > 30, null,
                                                  { timeout: 20000 }).then(() => true, () => false);
  check(secondRuns, 'a second tab runs a game of its own');
  await second.close();

  check(outside.length === 0, 'nothing is fetched from elsewhere' + (outside.length ? ': ' + outside[0] : ''));
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
  await browser.close();
}

main().then(() => {
  console.log(failures === 0 ? 'browser: all checks passed' : `browser: ${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}, (error) => {
  console.log('FAIL: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
