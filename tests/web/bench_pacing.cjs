// Plays the browser build in Debian's headless Chromium with each wait, each frame shown at once or at the next
// pass, and as a phone with its processor slowed four times and two fingers on the touch controls, and prints
// its figures.
// Usage: node bench_pacing.cjs URL SECONDS   (playwright-core on NODE_PATH)
// Processor time is the growth of the browser's TaskDuration metric (Performance.getMetrics) over the run,
// as a share of the run's length; frame intervals are those between the page's canvas presents.
'use strict';
const { chromium } = require('playwright-core');

const [url, seconds] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function metric(session, name) {
  const { metrics } = await session.send('Performance.getMetrics');
  const found = metrics.find((m) => m.name === name);
  return found ? found.value : NaN;
}

function figures(label, share, times) {
  const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const rank = (p) => intervals[Math.min(intervals.length - 1, Math.floor(p * intervals.length))];
  const period = 1000 / 60;
  const fps = (times.length - 1) * 1000 / (times[times.length - 1] - times[0]);
  const worst = Math.max(...intervals.map((i) => Math.abs(i - period)));
  console.log(`${(label + ':').padEnd(34)} processor ${(share * 100).toFixed(1).padStart(5)}% of a core, ` +
              `${fps.toFixed(2).padStart(6)} fps, interval median ${rank(0.5).toFixed(3).padStart(6)} ms, ` +
              `99th percentile ${rank(0.99).toFixed(3).padStart(6)} ms, ` +
              `largest distance from 16.667 ms ${worst.toFixed(3).padStart(6)} ms`);
}

// A phone upright, its processor slowed as DevTools slows it; a finger on the pad's up arm and one on fire.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_SLOWDOWN = 4;

async function run(browser, label, address, phone) {
  const context = await browser.newContext(phone ? PHONE : {});
  const page = await context.newPage();
  await page.goto(address);
  // The game plays once the canvas has been clicked.
  await page.waitForFunction(() => Module.web, null, { timeout: 20000 });
  await page.click('#screen');
  await page.waitForFunction(() => Module.web.presents > 30, null, { timeout: 20000 });
  const fingers = await context.newCDPSession(page);
  if (phone) {
    await fingers.send('Emulation.setCPUThrottlingRate', { rate: PHONE_SLOWDOWN });
    const points = await page.evaluate(() => ['[aria-label="up"]', '#fire'].map((selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }));
    await fingers.send('Input.dispatchTouchEvent', { type: 'touchStart',
                                                     touchPoints: points.map((point, id) => ({ ...point, id })) });
  } else {
    await page.keyboard.down(' ');
  }
  await page.evaluate(() => {
    window.benchTimes = [];
    const shown = Module.onPresent;
    Module.onPresent = function(count) {
      window.benchTimes.push(performance.now());
      shown(count);
    };
  });
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  await sleep(2000);
  const startTask = await metric(session, 'TaskDuration');
  const startTime = await metric(session, 'Timestamp');
  const startPresent = await page.evaluate(() => window.benchTimes.length);
  await sleep(seconds * 1000);
  const endTask = await metric(session, 'TaskDuration');
  const endTime = await metric(session, 'Timestamp');
  const times = (await page.evaluate(() => window.benchTimes)).slice(startPresent);
  if (phone)
    await fingers.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  else
    await page.keyboard.up(' ');
  await context.close();
  figures(label, (endTask - startTask) / (endTime - startTime), times);
}

async function main() {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    // As root in a container Chromium's sandbox cannot start.
    args: ['--no-sandbox'],
  });
  await run(browser, 'browser, specified wait', url + '?low-power=0&low-latency=0');
  await run(browser, 'browser, low-power wait', url + '?low-latency=0');
  await run(browser, 'browser, yielding, low-latency', url + '?low-power=0');
  await run(browser, 'browser, low-power, low-latency', url);
  await run(browser, `phone, processor slowed ${PHONE_SLOWDOWN}x, touch`, url, true);
  await browser.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
