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

// Leftmost column with a dark pixel in the ship's rows, left of the middle: the ship's left edge.
async function shipLeft(page) {
  const width = 320;
  const pixels = await block(page, 0, SHIP.y, width, SHIP.rows);
  for (let x = 0; x < width; x++)
    for (let row = 0; row < SHIP.rows; row++) {
      const i = (row * width + x) * 4;
      if (pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128)
        return x;
    }
  return -1;
}

// Dark pixels just past the ship's three cells, where its newest shot is: shots leave every fourth
// frame 8 px a frame, so one is always within 32 px there, steered up or down towards a target.
async function inkAhead(page, left) {
  const x = left + 48, width = 40, y = SHIP.y - 48, height = SHIP.rows + 96;
  const pixels = await block(page, x, y, width, height);
  let ink = 0;
  for (let i = 0; i < pixels.length; i += 4)
    ink += pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128;
  return ink;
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

  // 60 frames a second within 2 %, measured over 5 s
  const rate = await page.evaluate(async (seconds) => {
    const startCount = Module.web.presents, start = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    return (Module.web.presents - startCount) / ((performance.now() - start) / 1000);
  }, RATE_SECONDS);
  console.log(`frame rate: ${rate.toFixed(2)} per second over ${RATE_SECONDS} s`);
  check(Math.abs(rate - 60) <= 60 * 0.02, 'the game runs at 60 frames a second within 2 %');
  const shown = await page.evaluate(() => document.getElementById('rate').textContent);
  check(/^\d+ fps$/.test(shown) && Math.abs(parseInt(shown, 10) - 60) <= 2, `the page shows its rate (${shown})`);

  // holding ArrowRight moves the ship
  const before = await shipLeft(page);
  await page.keyboard.down('ArrowRight');
  await sleep(500);
  await page.keyboard.up('ArrowRight');
  await sleep(100);
  const after = await shipLeft(page);
  console.log(`ship's left edge: ${before} then ${after}`);
  check(before >= 0 && after > before + 20, 'holding ArrowRight moves the ship right');
  const scrolled = await page.evaluate(() => window.scrollX + window.scrollY);
  check(scrolled === 0, 'the arrow keys do not scroll the page');

  // holding space fires: shots just ahead of the ship while it is held, none after
  let samplesWithShots = 0;
  await page.keyboard.down('Space');
  for (let i = 0; i < 5; i++) {
    await sleep(200);
    samplesWithShots += (await inkAhead(page, after)) > 0;
  }
  await page.screenshot({ path: path.join(shots, 'firing.png') });
  await page.keyboard.up('Space');
  await sleep(1500);
  let samplesAfter = 0;
  for (let i = 0; i < 5; i++) {
    samplesAfter += (await inkAhead(page, after)) > 0;
    await sleep(200);
  }
  console.log(`samples with ink ahead of the ship: ${samplesWithShots}/5 firing, ${samplesAfter}/5 after`);
  check(samplesWithShots >= 4 && samplesAfter <= 1, 'holding space fires');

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
    await sleep(1000);
    const resumed = await presents(page);
    console.log(`${name}: ${pausedLater - pausedAt} frames in 1.5 s paused, ${resumed - pausedLater} in 1 s after`);
    check(pausedLater === pausedAt && differingPixels(clockAt, clockLater) === 0, `a ${name} stops the game clock`);
    check(/Paused/.test(status), `the page says it is paused after a ${name}`);
    check(resumed - pausedLater >= 50, `the return from a ${name} resumes the game`);
  }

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
