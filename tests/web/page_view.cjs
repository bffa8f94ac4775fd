// What a player sees on the browser build's page, read back for the browser checks: the frame's pixels,
// the ship and the shots found in them, the picture against the Linux simulator's frames.
// Used by browser_test.cjs and phone_test.cjs (playwright-core pages).
'use strict';
const fs = require('fs');

// The HUD's two control texts: 13 and 25 half-width cells of 8 px from (10, 10) and (10, 28).
const CONTROLS = { x: 10, y: 10, width: 25 * 8, height: 28 + 16 - 10 };
// The ship starts here; its sprite is 16 rows tall.
const SHIP = { x: 40, y: 240, rows: 16 };
// The first shot in the firing frame is at (82, 240); its dot with a white margin is this block.
const SHOT_DOT = { x: 86, y: 243, side: 8 };
let failures = 0;
const failed = () => failures;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'}: ${what}`);
  if (!ok)
    failures++;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// RGBA bytes of a block of the frame the canvas shows: the canvas itself at 1:1, else the frame it is
// enlarged from.
function block(page, x, y, width, height) {
  return page.evaluate(([x, y, width, height]) => {
    const canvas = window.Module && Module.web && Module.web.enlarge > 1 ? Module.web.frame : document.getElementById('screen');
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
    const canvas = window.Module && Module.web && Module.web.enlarge > 1 ? Module.web.frame : document.getElementById('screen');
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

// How many shots the canvas shows: places where the shot's dot and its white margin are exactly as the
// simulator draws them. A few enemies have such dots too, so counts are compared, not taken as zero.
let shotTemplate = null;
async function shotsShown(page) {
  return page.evaluate(([template, side]) => {
    const canvas = window.Module && Module.web && Module.web.enlarge > 1 ? Module.web.frame : document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let y = 0; y + side <= canvas.height; y++)
      for (let x = 0; x + side <= canvas.width; x++) {
        let same = true;
        for (let row = 0; row < side && same; row++)
          for (let column = 0; column < side && same; column++)
            same = (pixels[((y + row) * canvas.width + x + column) * 4] < 128) === template[row * side + column];
        count += same;
      }
    return count;
  }, [shotTemplate, SHOT_DOT.side]);
}

// The shots shown in count samples, 100 ms apart, sorted.
async function shotSamples(page, count) {
  const samples = [];
  for (let i = 0; i < count; i++) {
    samples.push(await shotsShown(page));
    await sleep(100);
  }
  return samples.sort((a, b) => a - b);
}

const median = (sorted) => sorted[Math.floor(sorted.length / 2)];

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

// Frames a second over windows of seconds each, their median too: other work on the machine may take the
// processor for a while.
async function frameRate(page, seconds = 5, windows = 3) {
  const rates = [];
  for (let i = 0; i < windows; i++)
    rates.push(await page.evaluate(async (seconds) => {
      const startCount = Module.web.presents, start = performance.now();
      await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
      return (Module.web.presents - startCount) / ((performance.now() - start) / 1000);
    }, seconds));
  return { rates, rate: [...rates].sort((a, b) => a - b)[Math.floor(windows / 2)] };
}

const presents = (page) => page.evaluate(() => Module.web ? Module.web.presents : 0);

// A block of the page's device pixels (left, top, width, height), from a screenshot, compared in the page
// with the simulator's frame: sample (a function body of x and y within the block, and frame(fx, fy), a
// channel of the frame's pixel) gives what each should be. The largest difference of a channel, how many
// differ by more than tolerance, and the mean difference.
async function compareShot(page, [left, top, width, height], simPng, sample, tolerance) {
  const shot = 'data:image/png;base64,' + (await page.screenshot()).toString('base64');
  const frame = 'data:image/png;base64,' + fs.readFileSync(simPng).toString('base64');
  return page.evaluate(async ([shot, frame, left, top, width, height, sample, tolerance]) => {
    const pixels = async (data) => {
      const image = new Image();
      image.src = data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext('2d').drawImage(image, 0, 0);
      return [image.width, canvas.getContext('2d').getImageData(0, 0, image.width, image.height).data];
    };
    const [shotWidth, got] = await pixels(shot);
    const [frameWidth, want] = await pixels(frame);
    const at = new Function('x', 'y', 'frame', sample);
    let worst = 0, off = 0, total = 0;
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++)
        for (let c = 0; c < 3; c++) {
          const expected = at(x, y, (fx, fy) => want[(fy * frameWidth + fx) * 4 + c]);
          const difference = Math.abs(got[((top + y) * shotWidth + left + x) * 4 + c] - expected);
          worst = Math.max(worst, difference);
          total += difference;
          off += difference > tolerance;
        }
    return { worst, off, mean: total / (width * height * 3) };
  }, [shot, frame, left, top, width, height, sample, tolerance]);
}

// The HUD's controls text of a picture (its device pixels' left, top and height) sharply scaled from the
// frame: against the frame enlarged by the next whole factor and sampled linearly at each device pixel's
// centre. The comparison, and how many channel values it covers.
async function compareSharp(page, picture, simPng) {
  const scale = picture.height / 480;
  const enlarged = Math.ceil(scale);
  const inside = [Math.round(20 * scale), Math.round(12 * scale)];
  const sharpBlock = [Math.round(picture.x) + inside[0], Math.round(picture.y) + inside[1],
                      Math.floor(160 * scale), Math.floor(28 * scale)];
  const sharp = await compareShot(page, sharpBlock, simPng, `
    const s = ${scale}, n = ${enlarged};
    const axis = (o, start) => {
      const u = Math.max(0, (o + start + 0.5) * n / s - 0.5);
      const first = Math.floor(u);
      return [Math.floor(first / n), Math.floor((first + 1) / n), u - first];
    };
    const [x0, x1, fx] = axis(x, ${inside[0]}), [y0, y1, fy] = axis(y, ${inside[1]});
    return (1 - fy) * ((1 - fx) * frame(x0, y0) + fx * frame(x1, y0)) +
           fy * ((1 - fx) * frame(x0, y1) + fx * frame(x1, y1));`, 64);
  return { sharp, channels: sharpBlock[2] * sharpBlock[3] * 3 };
}

// The ship's first two cells and the shot's dot, ink or not, from the simulator's frames without keys and
// with space held, for shipLeft and shotsShown; checked to be what they are.
async function learnSprites(page, simPng, firingPng) {
  // the ship's first two cells, ink or not, from the simulator's frame
  const shipPixels = await pngBlock(page, simPng, SHIP.x, SHIP.y, 32, SHIP.rows);
  shipTemplate = [];
  for (let i = 0; i < shipPixels.length; i += 4)
    shipTemplate.push(shipPixels[i] < 128);
  check(shipTemplate.filter(Boolean).length > 20, 'the simulator\'s frame shows the ship at its start');
  const dotPixels = await pngBlock(page, firingPng, SHOT_DOT.x, SHOT_DOT.y, SHOT_DOT.side, SHOT_DOT.side);
  shotTemplate = [];
  for (let i = 0; i < dotPixels.length; i += 4)
    shotTemplate.push(dotPixels[i] < 128);
  const dotInk = shotTemplate.filter(Boolean).length;
  const margin = [0, 1, 2, SHOT_DOT.side - 3, SHOT_DOT.side - 2, SHOT_DOT.side - 1];
  check(dotInk > 0 && margin.every((i) => margin.every((j) => !shotTemplate[i * SHOT_DOT.side + j])) &&
        [0, SHOT_DOT.side - 1].every((i) => [...Array(SHOT_DOT.side).keys()].every((j) =>
          !shotTemplate[i * SHOT_DOT.side + j] && !shotTemplate[j * SHOT_DOT.side + i])),
        `the simulator's firing frame shows the shot's dot inside a white margin (${dotInk} px)`);
}

module.exports = {
  CONTROLS, SHIP, SHOT_DOT, check, failed, sleep, block, pngBlock, differingPixels, learnSprites, shipLeft,
  shotsShown, shotSamples, median, waitFor, settledShip, frameRate, presents, compareShot, compareSharp,
};
