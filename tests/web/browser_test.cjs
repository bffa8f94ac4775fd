// Drives the browser build in Debian's headless Chromium and checks what a player sees.
// Usage: node browser_test.cjs URL START.png FIRING.png SCREENSHOT_FOLDER SEED FRAMES_FOLDER REPLAY_FOLDER
//        (playwright-core on NODE_PATH)
// REPLAY_FOLDER receives the run's replay as the page offers it (run.replay) and its first 300 frames
// (first.replay), which the page is then given to watch; run.sh has the Linux simulator verify both.
// START.png and FIRING.png: the Linux simulator's frame 0, without keys and with space held. FRAMES_FOLDER:
// its frames N.png without keys, the generator seeded with SEED, for N about WHOLE_FRAME_PRESENTS.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const {
  CONTROLS, check, failed, sleep, block, pngBlock, differingPixels, learnSprites, shipLeft, shotsShown,
  shotSamples, median, waitFor, settledShip, frameRate, presents, compareShot, compareSharp,
} = require('./page_view.cjs');

const [url, simPng, firingPng, shots, seed, framesFolder, replayFolder] = process.argv.slice(2);
// A second tab is paused at this present, and FRAMES_FOLDER holds the frames about it.
const WHOLE_FRAME_PRESENTS = 300;
const RATE_SECONDS = 5;
const RATE_WINDOWS = 3;

// The page on browser windows of several sizes and pixel ratios: the canvas fills the window at a whole
// multiple of the device's pixels, crisp; fullscreen (F) fills the screen's height sharply scaled, and F
// again gives the window's size back; a gamepad moves the ship.
async function screens(browser, errors, simPng, shots) {
  // viewport, device pixel ratio, the whole factor the game is shown at (22 CSS px are the page's bar)
  const cases = [
    [1280, 800, 1, 1],
    [1280, 800, 2, 3],
    [1920, 1080, 1, 2],
    [1000, 700, 3, 4],
    [800, 600, 1.5, 1],
  ];
  for (const [width, height, ratio, factor] of cases) {
    const name = `${width}x${height} at ${ratio}`;
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
    await context.addInitScript(() => {
      window.testPad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                         buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
      navigator.getGamepads = () => [window.testPad];
    });
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(`${name}: ${error}`));
    await page.goto(url);
    await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
    await page.click('#screen');
    await page.waitForFunction(() => Module.web.presents > 30, null, { timeout: 20000 });
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const shownFactor = box.width * ratio / 640;
    const deviceLeft = Math.round(box.x * ratio), deviceTop = Math.round(box.y * ratio);
    check(Math.abs(shownFactor - factor) < 1e-3 && Math.abs(box.height * ratio - 480 * factor) < 1e-3 &&
          Math.abs(box.x * ratio - deviceLeft) < 1e-3 && Math.abs(box.y * ratio - deviceTop) < 1e-3,
          `${name}: the game is shown at ${factor}x the device's pixels, on whole ones ` +
          `(got ${shownFactor.toFixed(3)}x at ${box.x * ratio}, ${box.y * ratio})`);
    // the bar on one line, each of its parts whole, with the page's longest status
    const lines = await page.evaluate(() => {
      document.getElementById('status').textContent = 'Paused: click to play';
      const tops = new Set();
      for (const part of document.getElementById('bar').children)
        if (part.getClientRects().length > 0)
          tops.add(Math.round(part.getBoundingClientRect().top));
      return { tops: tops.size, link: document.getElementById('replay-save').getClientRects().length,
               height: document.getElementById('bar').getBoundingClientRect().height };
    });
    check(lines.tops === 1 && lines.link === 1 && lines.height <= 24,
          `${name}: the bar is one line (${lines.tops} line tops, the download link in ${lines.link} piece(s), ` +
          `${lines.height} px high)`);
    const crisp = await compareShot(page, [deviceLeft + 10 * factor, deviceTop + 10 * factor, 200 * factor, 34 * factor],
                                    simPng, `return frame(10 + Math.floor(x / ${factor}), 10 + Math.floor(y / ${factor}));`, 0);
    check(crisp.off === 0, `${name}: the controls text is the simulator's, each pixel a ${factor}x${factor} block ` +
          `(${crisp.off} channel values differing)`);
    if (ratio === 2) {
      // F: fullscreen fills the screen's height, sharply scaled; F again: back to the window's factor
      await page.keyboard.press('f');
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      await sleep(300);
      const full = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const r = canvas.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height, backing: canvas.width,
                 screenHeight: window.innerHeight };
      });
      const pictureHeight = full.height * ratio;
      console.log(`${name} fullscreen: ${full.width * ratio}x${pictureHeight} device px on a screen ` +
                  `${full.screenHeight * ratio} high, drawn at ${full.backing / 640}x`);
      check(pictureHeight === full.screenHeight * ratio && full.backing === 640 * Math.ceil(pictureHeight / 480),
            `${name}: fullscreen fills the height, from the frame enlarged by the next whole factor`);
      await page.screenshot({ path: path.join(shots, 'fullscreen.png') });
      // The browser filters the enlarged canvas down with a filter of its own choosing, near the linear one:
      // the picture must follow the reference closely, never by the whole way from ink to paper.
      const picture = { x: full.x * ratio, y: full.y * ratio, height: pictureHeight };
      const { sharp, channels } = await compareSharp(page, picture, simPng);
      console.log(`${name} fullscreen: the controls text against the sharply scaled frame: mean ` +
                  `${sharp.mean.toFixed(2)}, worst ${sharp.worst.toFixed(1)}, ${sharp.off} of ${channels} channel ` +
                  'values off by more than 64');
      check(sharp.mean < 4 && sharp.off < channels / 1000,
            `${name}: in fullscreen the controls text is the frame sharply scaled`);
      await page.keyboard.press('f');
      await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
      await sleep(300);
      const back = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
      check(back * ratio === 640 * factor, `${name}: F again gives back the window's ${factor}x`);

      // a gamepad: the stick past a quarter moves the ship right, the D-pad's left moves it back; the page
      // polls pads only once one has announced itself
      await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
      const before = await settledShip(page);
      await page.evaluate(() => { window.testPad.axes[0] = 0.5; });
      const right = await waitFor(() => shipLeft(page), (x) => x > before + 20);
      await page.evaluate(() => { window.testPad.axes[0] = 0.2; });
      const stopped = await settledShip(page);
      await page.evaluate(() => { window.testPad.buttons[14] = { pressed: true, value: 1 }; });
      const left = await waitFor(() => shipLeft(page), (x) => x >= 0 && x < stopped - 20);
      await page.evaluate(() => { window.testPad.buttons[14] = { pressed: false, value: 0 }; });
      console.log(`gamepad: ship's left edge ${before}, ${right} with the stick, ${stopped} at a fifth, ` +
                  `${left} with the D-pad's left`);
      check(right > before + 20 && stopped >= right && left < stopped - 20,
            'a gamepad moves the ship: the stick past a quarter, the D-pad');

      // P pauses the game, and P again resumes it; the bar says so, with no rate while paused
      const bar = () => page.evaluate(() => [document.getElementById('status').textContent,
                                             document.getElementById('rate').textContent]);
      await page.keyboard.press('p');
      await sleep(200);
      const pausedAt = await presents(page);
      await sleep(1000);
      const pausedLater = await presents(page);
      const pausedSays = await bar();
      await page.keyboard.press('p');
      const resumed = await waitFor(() => presents(page), (count) => count >= pausedLater + 30);
      const playingSays = await waitFor(bar, ([, rate]) => rate !== '\u2013 fps');
      console.log(`P: the bar says "${pausedSays.join('", "')}" paused, then "${playingSays.join('", "')}"`);
      check(pausedLater === pausedAt && resumed >= pausedLater + 30, 'P pauses the game and P again resumes it');
      check(/^Paused/.test(pausedSays[0]) && pausedSays[1] === '\u2013 fps' && playingSays[0] === 'Playing' &&
            /^\d+ fps$/.test(playingSays[1]), 'the bar says "Paused" while P holds the game, then "Playing"');
    }
    await context.close();
  }
}

// Replays the page refuses: chosen, dropped, or failing to be read, each leaves the game as it was (the page
// not reloaded, frames still coming) and says why in the bar; nothing is thrown. The very large file is
// sparse: the page must refuse it by its size, without reading it.
async function refusedReplays(page, simPng, folder) {
  const header = 'vekmora replay 1\nseed 7\n';
  const cases = [
    ['a zero byte', 'zero.replay', Buffer.from(header + '3 R\n4 \0S\n', 'latin1'),
     /^replay line 4: holds a zero byte; a replay is text$/],
    ['binary', 'start.png', fs.readFileSync(simPng),
     /^replay line 1: not a replay: expected "vekmora replay 1", got "\\x89PNG\\x0D"$/],
    ['a line over 4096 bytes', 'long.replay', Buffer.from(header + '# ' + 'x'.repeat(5000) + '\n'),
     /^replay line 3 is too long \(more than 4096 bytes\), starting "# x+"\.\.\.$/],
    ['a bad line', 'bad.replay', Buffer.from(header + '3 R\n4 Q\n'),
     /^replay line 4: unknown key 'Q' in "Q" \(use L R U D S, or - for none\)$/],
    ['a very large file', 'large.replay', 3221225472, /^too large \(3\.2 GB; the page watches replays up to 4\.0 MB\)$/],
    ['a file that cannot be read', null, null, /^it cannot be read \(NotReadableError\)$/],
    ['a bad line dropped on the game', 'dropped.replay', Buffer.from(header + '3 R\n4 Q\n'),
     /^replay line 4: unknown key 'Q'/],
  ];
  await page.click('#screen');
  await page.evaluate(() => { window.gameKept = true; });
  for (const [what, name, content, reason] of cases) {
    const file = name && path.join(folder, name);
    if (typeof content === 'number') {
      fs.writeFileSync(file, '');
      fs.truncateSync(file, content);
    } else if (content) {
      fs.writeFileSync(file, content);
    }
    if (!name) {
      await page.evaluate(() => watchReplay({ name: 'gone.replay', size: 100, arrayBuffer: () =>
        Promise.reject(new DOMException('The file could not be read', 'NotReadableError')) }));
    } else if (/dropped/.test(what)) {
      await page.evaluate(([name, bytes]) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], name));
        document.getElementById('game').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                                              cancelable: true }));
      }, [name, [...content]]);
    } else {
      await page.setInputFiles('#replay-file', file);
    }
    const said = await waitFor(() => page.evaluate(() => document.getElementById('notice').textContent),
                               (text) => text !== '', 5000);
    const shown = (name || 'gone.replay');
    const because = said.startsWith(`Replay "${shown}" refused: `) ? said.slice(`Replay "${shown}" refused: `.length) : said;
    await page.click('#screen');
    const from = await presents(page);
    const playing = await waitFor(() => presents(page), (count) => count >= from + 30);
    const kept = await page.evaluate(() => window.gameKept === true && Module.replayToWatch === undefined);
    console.log(`refused, ${what}: "${said}"`);
    check(reason.test(because) && kept && playing >= from + 30,
          `a replay with ${what} is refused with the reason in the bar, the game playing on`);
    if (file && typeof content === 'number')
      fs.unlinkSync(file);
    // a click puts the reason away
    await page.click('#notice');
    const cleared = await page.evaluate(() => document.getElementById('notice').textContent === '');
    if (!cleared)
      check(false, `a click puts the reason for ${what} away`);
  }
}

// The watch's controls, the keys pressed on the canvas as a player's are, on a replay of 300 frames watched
// to its end: each key's effect is told in the title and the bar alike, End comes back to the end's picture.
async function watchControls(page) {
  const canvasHash = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i++)
      hash = (hash * 31 + data[i]) >>> 0;
    return hash;
  });
  const endPicture = await canvasHash();
  const steps = [
    ['Space', (k) => k.press('Space'), /replay: replay cut at frame 300; frame 299, 0:04\.98, x1 paused, keys /],
    ['Home', (k) => k.press('Home'), /replay: frame 0, 0:00\.00, x1 paused, keys /],
    ['ArrowRight', (k) => k.press('ArrowRight'), /replay: frame 1, 0:00\.01, x1 paused, keys /],
    ['ArrowRight held: a press, two repeats', async (k) => {
      for (let i = 0; i < 3; i++)
        await k.down('ArrowRight');
      await k.up('ArrowRight');
    }, /replay: frame 4, 0:00\.06, x1 paused, keys /],
    ['+', (k) => k.press('Equal'), /, x2 paused, /],
    ["the keypad's +", (k) => k.press('NumpadAdd'), /, x4 paused, /],
    ["the keypad's -", (k) => k.press('NumpadSubtract'), /, x2 paused, /],
    ['-', (k) => k.press('Minus'), /, x1 paused, /],
    ['ArrowLeft', (k) => k.press('ArrowLeft'), /replay: frame 0, 0:00\.00, x1 paused, keys /],
    ['End', (k) => k.press('End'), /replay: replay cut at frame 300; frame 299, 0:04\.98, x1 paused, keys /],
    ['Home and Space: played again to the end', async (k) => {
      await k.press('Home');
      await k.press('Space');
    }, /replay: replay cut at frame 300; frame 299, 0:04\.98, x1, keys /],
  ];
  for (const [name, act, expected] of steps) {
    await act(page.keyboard);
    const told = await page.waitForFunction((source) => new RegExp(source).test(document.title), expected.source,
                                            { timeout: 10000 }).then(() => true, () => false);
    const [title, bar] = await page.evaluate(() => [document.title, document.getElementById('watch-state').textContent]);
    check(told && title.endsWith(' - replay: ' + bar), `watching, ${name}: "${bar}" in the title and the bar`);
  }
  check(await canvasHash() === endPicture, 'watching, End shows the picture the end showed when played to');
  const barKeys = await page.evaluate(() => [document.getElementById('watch').hidden, document.getElementById('play-keys').hidden]);
  check(!barKeys[0] && barKeys[1], "watching, the bar gives the watch's keys instead of the game's");
}

// The controls panel: keys chosen by pressing them (fire J, right D) take effect at once, the arrows and
// space they replace do nothing, the fire toggle fires from one press of J to the next, a window's own key
// is said in the panel and left out, and the settings are there again after a reload.
async function controlsPanel(browser, errors) {
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push(`controls: ${error}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push('controls: ' + message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  const choose = async (action, key) => {
    await page.click(`#controls-panel [data-action="${action}"]`);
    await page.keyboard.press(key);
    return page.evaluate((action) =>
      document.querySelector(`#controls-panel [data-action="${action}"]`).textContent, action);
  };
  const play = async () => {
    await page.click('#controls-close');
    await page.click('#screen');
    await page.waitForFunction(() => Module.web.active === true, null, { timeout: 5000 });
  };
  const problems = () => page.evaluate(() => document.getElementById('controls-problems').textContent);
  await page.click('#controls-open');
  const fireShown = await choose('fire', 'j');
  const rightShown = await choose('right', 'd');
  const stored = await page.evaluate(() => localStorage.getItem('vekmora-controls'));
  check(fireShown === 'J' && rightShown === 'D' && /"fire":"J"/.test(stored) && /"right":"D"/.test(stored) &&
        (await problems()) === '', `keys chosen by pressing them are shown and kept (${stored})`);
  await play();
  await sleep(1500);
  const idle = await shotSamples(page, 10);
  await page.keyboard.down('Space');
  const withSpace = await shotSamples(page, 10);
  await page.keyboard.up('Space');
  await page.keyboard.down('j');
  const withJ = await shotSamples(page, 10);
  await page.keyboard.up('j');
  console.log(`controls: shots ${median(idle)} idle, ${median(withSpace)} with space, ${median(withJ)} with J`);
  check(median(withJ) >= median(idle) + 5 && median(withSpace) < median(idle) + 3, 'J fires and space does not');
  const from = await settledShip(page);
  await page.keyboard.down('ArrowRight');
  await sleep(500);
  const withArrow = await shipLeft(page);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('d');
  const withD = await waitFor(() => shipLeft(page), (x) => x > from + 20);
  await page.keyboard.up('d');
  console.log(`controls: ship's left edge ${from}, ${withArrow} with the right arrow, ${withD} with D`);
  check(withArrow === from && withD > from + 20, 'D moves the ship right and the right arrow does not');

  // the toggle: one press of J fires for seconds, the next press stops it
  await page.click('#controls-open');
  await page.check('#controls-toggle');
  await play();
  // a press as a player's, some frames long: the game reads the keys as they are at each frame
  const tap = async () => {
    await page.keyboard.down('j');
    await sleep(100);
    await page.keyboard.up('j');
  };
  await sleep(1500);
  await tap();
  await sleep(1500);
  const toggledOn = await shotSamples(page, 10);
  await tap();
  await sleep(1500);
  const toggledOff = await shotSamples(page, 10);
  console.log(`controls: with the toggle, shots ${median(toggledOn)} after a press, ${median(toggledOff)} after the next`);
  check(median(toggledOn) >= median(toggledOff) + 5, 'with the toggle a press of J fires until the next press');

  // a window's own key is said in the panel and left out; the defaults say nothing
  await page.click('#controls-open');
  await choose('up', 'p');
  const said = await problems();
  check(/line \d+: P is the window's own key/.test(said), `a window's own key is said in the panel ("${said}")`);
  await page.click('#controls-defaults');
  check((await problems()) === '' && (await page.evaluate(() => Module.controlKeyCode('fire'))) === 'Space',
        'the defaults leave nothing to say and fire with space again');
  await choose('fire', 'j');

  // after a reload the settings are read before the game starts
  await page.reload();
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  const reloaded = await page.evaluate(() => [Module.controlKeyCode('fire'), Module.controlKeyCode('right'),
                                              document.getElementById('controls-toggle').checked]);
  check(reloaded[0] === 'KeyJ' && reloaded[1] === 'ArrowRight' && reloaded[2] === false,
        `the settings are there after a reload (fire, right, toggle: ${reloaded})`);
  await context.close();
}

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

  await learnSprites(page, simPng, firingPng);

  // the page starts paused, and plays once the game has the focus
  await page.goto(url);
  await page.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  const waitingAt = await presents(page);
  await sleep(1000);
  const waitingLater = await presents(page);
  const waitingSays = await page.evaluate(() => document.getElementById('status').textContent);
  console.log(`before a click: ${waitingLater - waitingAt} presents in 1 s, the page says "${waitingSays}"`);
  check(waitingLater === waitingAt && /Paused/.test(waitingSays), 'the page starts paused until it has the focus');
  await page.click('#screen');
  await page.waitForFunction(() => Module.web && Module.web.presents > 30, null, { timeout: 20000 });
  check((await page.title()) === process.env.VEKMORA_TITLE, `the page is titled ${process.env.VEKMORA_TITLE}`);
  // a keyboard player's page has no touch controls, and lays the picture out as it always has
  const touchShown = await page.evaluate(() => [Module.web.touch.shown, !document.getElementById('touch').hidden]);
  check(touchShown.every((shown) => !shown), 'no touch controls on a page without a touch');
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

  // A canvas whose pixels the browser dropped (its context lost, then restored) gets the whole frame again:
  // the HUD's text, whose rows do not change, comes back.
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    canvas.dispatchEvent(new Event('contextrestored'));
  });
  const afterLoss = await waitFor(
    async () => differingPixels(await block(page, CONTROLS.x, CONTROLS.y, CONTROLS.width, CONTROLS.height), theirs),
    (count) => count === 0);
  check(afterLoss === 0, 'a canvas restored after losing its pixels shows the whole frame again');

  // 60 frames a second within 2 %, over 5 s: the median of three such windows, as other work on the
  // machine may take the processor for a while
  const { rates, rate } = await frameRate(page, RATE_SECONDS, RATE_WINDOWS);
  console.log(`frame rate: ${rates.map((r) => r.toFixed(2)).join(', ')} per second over ${RATE_SECONDS} s, ` +
              `median ${rate.toFixed(2)}`);
  check(Math.abs(rate - 60) <= 60 * 0.02, 'the game runs at 60 frames a second within 2 %');
  const shown = await page.evaluate(() => document.getElementById('rate').textContent);
  check(/^\d+ fps$/.test(shown) && Math.abs(parseInt(shown, 10) - 60) <= 3, `the page shows its rate (${shown})`);

  // holding space fires: many more shots while it is held than before or after
  const beforeFiring = await shotSamples(page, 10);
  await page.keyboard.down('Space');
  await sleep(1000);
  const firing = await shotSamples(page, 10);
  await page.screenshot({ path: path.join(shots, 'firing.png') });
  await page.keyboard.up('Space');
  await sleep(1500);
  const afterFiring = await shotSamples(page, 10);
  console.log(`shots shown: median ${median(beforeFiring)} before, ${median(firing)} firing ` +
              `(least ${firing[0]}), ${median(afterFiring)} after`);
  check(median(firing) >= median(beforeFiring) + 5 && median(firing) >= median(afterFiring) + 5,
        'holding space fires');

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

  // a blur, the browser window's loss of the focus to another, then a hidden page, stop the game clock;
  // a return resumes it. The window's loss is told as a browser tells it: the focused element stays.
  const otherWindow = [() => {
    document.hasFocus = () => false;
    window.dispatchEvent(new FocusEvent('blur'));
  }, () => {
    delete document.hasFocus;
    window.dispatchEvent(new FocusEvent('focus'));
  }];
  const pauses = [
    ['blur', () => document.getElementById('screen').blur(), () => document.getElementById('screen').focus()],
    ['blur of the browser window', ...otherWindow],
    ['hidden page', () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, () => {
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    }],
  ];
  // what the page may show for the rate: none yet, or 60 a second as above
  const unknownOr60 = (shown) => shown === '\u2013 fps' ||
    (/^\d+ fps$/.test(shown) && Math.abs(parseInt(shown, 10) - 60) <= 3);
  for (const [name, pause, resume] of pauses) {
    await page.evaluate(pause);
    await sleep(200);
    const pausedAt = await presents(page);
    const clockAt = await block(page, 380, 10, 40, 16);
    await sleep(1500);
    const pausedLater = await presents(page);
    const clockLater = await block(page, 380, 10, 40, 16);
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    const rateWhilePaused = await page.evaluate(() => document.getElementById('rate').textContent);
    await page.evaluate(resume);
    // the rate the page shows in the second after the return, which must not count the pause in
    const ratesAfter = new Set();
    const resumed = await waitFor(async () => {
      ratesAfter.add(await page.evaluate(() => document.getElementById('rate').textContent));
      return presents(page);
    }, (count) => count >= pausedLater + 60);
    const rateBack = await waitFor(() => page.evaluate(() => document.getElementById('rate').textContent),
                                   (shown) => shown !== '\u2013 fps');
    console.log(`${name}: ${pausedLater - pausedAt} frames in 1.5 s paused, ${resumed - pausedLater} after; ` +
                `rate shown ${rateWhilePaused} paused, then ${[...ratesAfter].join(', ')}, then ${rateBack}`);
    check(pausedLater === pausedAt && differingPixels(clockAt, clockLater) === 0, `a ${name} stops the game clock`);
    check(/Paused/.test(status), `the page says it is paused after a ${name}`);
    check(resumed >= pausedLater + 60, `the return from a ${name} resumes the game`);
    check(unknownOr60(rateWhilePaused) && [...ratesAfter].every(unknownOr60) && rateBack !== '\u2013 fps' &&
          unknownOr60(rateBack), `the rate shown is none or 60 a second during and after a ${name}, then 60`);
  }

  // a key let go while the game is away stays let go on return: the ship stops well short of the right
  // edge. The release goes where the browser sends it then: to the page once the canvas has lost the
  // focus, nowhere when another window has it.
  const arrowRight = (type, target) => page.evaluate(([type, target]) =>
    document.querySelector(target).dispatchEvent(new KeyboardEvent(type, { code: 'ArrowRight', key: 'ArrowRight',
                                                                             bubbles: true, cancelable: true })),
    [type, target]);
  const leavings = [
    ['blur', ...pauses[0].slice(1), 'body'],
    ['blur of the browser window', ...otherWindow, null],
  ];
  for (const [name, leave, come, releasedOn] of leavings) {
    const heldFrom = await settledShip(page);
    await arrowRight('keydown', '#screen');
    const leaving = await waitFor(() => shipLeft(page), (x) => x > heldFrom + 8);
    await page.evaluate(leave);
    if (releasedOn)
      await arrowRight('keyup', releasedOn);
    await page.evaluate(come);
    const returnedAt = await settledShip(page);
    await sleep(600);
    const laterAt = await shipLeft(page);
    console.log(`${name}: ship's left edge ${heldFrom}, ${leaving} while held, ${returnedAt} after the return, ` +
                `${laterAt} later`);
    check(leaving > heldFrom && returnedAt < heldFrom + 200 && laterAt === returnedAt,
          `no key stays held across a ${name}`);
  }

  // the keypad's 6 is the right arrow with NumLock off (its key says so), a digit with it on; its
  // release lets go of what its press held, even when NumLock went on in between
  const keypad = [
    ['Numpad6 as ArrowRight', 'ArrowRight', 'ArrowRight', true],
    ['Numpad6 as 6', '6', '6', false],
    ['Numpad6 let go after NumLock went on', 'ArrowRight', '6', true],
  ];
  for (const [name, downKey, upKey, moves] of keypad) {
    const from = await settledShip(page);
    const press = (type, key) => page.evaluate(([type, key]) => document.getElementById('screen').dispatchEvent(
      new KeyboardEvent(type, { code: 'Numpad6', key: key, bubbles: true, cancelable: true })), [type, key]);
    await press('keydown', downKey);
    await sleep(400);
    await press('keyup', upKey);
    const to = await settledShip(page);
    const held = await page.evaluate(() => Module.web.pressedAs.size);
    console.log(`${name}: ship's left edge ${from} then ${to}, ${held} key(s) held`);
    check((moves ? to > from + 8 : to === from) && held === 0,
          `${name} ${moves ? 'moves' : 'does not move'} the ship and holds nothing after`);
  }

  // the run's replay, as the page offers it: a cut replay, as far as the pause the click brings wrote it
  const downloading = page.waitForEvent('download');
  await page.click('#replay-save');
  const runReplay = path.join(replayFolder, 'run.replay');
  await (await downloading).saveAs(runReplay);
  const recorded = fs.readFileSync(runReplay, 'utf8');
  check(/^vekmora replay 1\nrules \d+\nseed \d+\n/.test(recorded) && /\ncheck 299 [0-9a-f]{16}\n/.test(recorded) &&
        /\n\d+ [LRUDS-]+\n/.test(recorded), `the page offers the run's replay (${recorded.length} bytes)`);
  await refusedReplays(page, simPng, replayFolder);

  // its first 300 frames, chosen in the page, are watched: the title and the bar say what the simulator says
  const firstReplay = path.join(replayFolder, 'first.replay');
  fs.writeFileSync(firstReplay, recorded.slice(0, recorded.indexOf('\ncheck 299 ') + 29));
  await page.setInputFiles('#replay-file', firstReplay);
  await page.waitForFunction(() => Module.replayToWatch !== undefined && Module.web && Module.web.presents > 0, null,
                             { timeout: 20000 });
  await page.click('#screen');
  const watched = await page.waitForFunction(() => /: replay cut at frame 300; frame 299, /.test(document.title), null,
                                             { timeout: 30000 }).then(() => true, () => false);
  check(watched, `the page watches a replay chosen in it to its end (title "${await page.title()}")`);
  const verdict = await waitFor(() => page.evaluate(() => [document.getElementById('status').textContent,
                                                           document.getElementById('rate').textContent]),
                                ([, rate]) => rate === '\u2013 fps');
  check(verdict[0] === 'replay cut at frame 300' && verdict[1] === '\u2013 fps',
        `the bar says the watched replay's verdict ("${verdict.join('", "')}")`);
  await watchControls(page);

  // a second tab is a second game: nothing there finds the first. Its clock is held at SEED seconds, which
  // the game seeds its generator with, so its whole frames can be the simulator's.
  const second = await browser.newPage();
  second.on('console', (message) => {
    if (message.type() === 'error')
      errors.push('second tab: ' + message.text());
  });
  await second.addInitScript((seconds) => { Date.now = () => seconds * 1000 + 500; }, Number(seed));
  await second.goto(url);
  await second.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  await second.click('#screen');
  const secondRuns = await second.waitForFunction(() => Module.web && Module.web.presents > 30, null,
                                                  { timeout: 20000 }).then(() => true, () => false);
  check(secondRuns, 'a second tab runs a game of its own');

  // a whole frame, enemies and all, is the simulator's: the paused tab shows one of the frames about the
  // count it has presented, which may run a few ahead of the game's for the paints before the first.
  // The tab is paused at that present itself, however late this test gets to see it.
  await second.evaluate((count) => {
    const counted = Module.onPresent;
    Module.onPresent = (presents) => {
      counted(presents);
      if (presents === count)
        document.getElementById('screen').blur();
    };
  }, WHOLE_FRAME_PRESENTS);
  await second.waitForFunction((count) => Module.web.presents >= count, WHOLE_FRAME_PRESENTS, { timeout: 20000 });
  await sleep(300);
  const shownAt = await presents(second);
  const candidates = [];
  for (let frame = shownAt - 8; frame <= shownAt + 1; frame++) {
    const file = path.join(framesFolder, `${frame}.png`);
    if (fs.existsSync(file))
      candidates.push([frame, 'data:image/png;base64,' + fs.readFileSync(file).toString('base64')]);
  }
  const wholeDiffering = await second.evaluate(async (candidates) => {
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const result = [];
    for (const [frame, data] of candidates) {
      const image = new Image();
      image.src = data;
      await image.decode();
      const other = document.createElement('canvas');
      other.width = image.width;
      other.height = image.height;
      const context = other.getContext('2d');
      context.drawImage(image, 0, 0);
      const theirs = context.getImageData(0, 0, other.width, other.height).data;
      let count = other.width === canvas.width && other.height === canvas.height ? 0 : -1;
      for (let i = 0; count >= 0 && i < shown.length; i += 4)
        count += shown[i] !== theirs[i] || shown[i + 1] !== theirs[i + 1] || shown[i + 2] !== theirs[i + 2];
      result.push([frame, count]);
    }
    return result;
  }, candidates);
  const same = wholeDiffering.find(([, count]) => count === 0);
  console.log(`whole frame after ${shownAt} presents: ` +
              wholeDiffering.map(([frame, count]) => `${count} differing from frame ${frame}`).join(', '));
  check(same !== undefined, 'a whole frame is one of the simulator\'s' + (same ? ` (frame ${same[0]})` : ''));
  await second.close();

  // where the page may start no worker, the low-power wait yields for what its timer leaves: still 60
  // frames a second
  const workerless = await browser.newPage();
  workerless.on('console', (message) => {
    if (message.type() === 'error')
      errors.push('tab without workers: ' + message.text());
  });
  workerless.on('pageerror', (error) => errors.push('tab without workers: ' + String(error)));
  await workerless.addInitScript(() => { window.Worker = undefined; });
  await workerless.goto(url);
  await workerless.waitForFunction(() => Module.web && Module.web.active === false, null, { timeout: 20000 });
  await workerless.click('#screen');
  await workerless.waitForFunction(() => Module.web.presents > 30, null, { timeout: 20000 }).catch(() => {});
  const workerlessRate = (await frameRate(workerless, RATE_SECONDS, 1)).rate;
  console.log(`tab without workers: ${workerlessRate.toFixed(2)} frames per second over ${RATE_SECONDS} s`);
  check(Math.abs(workerlessRate - 60) <= 60 * 0.02, 'without workers the game still runs at 60 frames a second');
  await workerless.close();

  await controlsPanel(browser, errors);
  await screens(browser, errors, simPng, shots);

  check(outside.length === 0, 'nothing is fetched from elsewhere' + (outside.length ? ': ' + outside[0] : ''));
  check(errors.length === 0, 'no console errors' + (errors.length ? ': ' + errors.join(' | ') : ''));
  await browser.close();
}

main().then(() => {
  console.log(failed() === 0 ? 'browser: all checks passed' : `browser: ${failed()} checks failed`);
  process.exit(failed() === 0 ? 0 : 1);
}, (error) => {
  console.log('FAIL: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
