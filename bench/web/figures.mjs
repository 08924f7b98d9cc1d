// Speed figures of the browser build in headless chromium, against the real vexilon-server --web
// on loopback:
// - the download: what a first visit fetches (page, script, wasm, packed assets), compressed;
// - page load to the first frame, with a cold cache and an empty profile each run;
// - the fleet frame: main-thread time of one frame (update, software drawing, upload to the
//   canvas) while two of every ship type fly, on the page's performance timeline.
// Each timed figure is the median and range of the runs' own medians.
//
// Run from the checkout after scripts/build-web (web/test must have its node_modules):
//   VEXILON_SERVER=build/bin/vexilon-server VEXILON_WEB_DIR=build-web/bin \
//     node bench/web/figures.mjs [RUNS]
import {request} from 'node:http';
import {drive, launchBrowser, openGame, startServer} from '../../web/test/browser.mjs';

const runs = Number(process.argv[2] || 5);
const ships = [...Array(41).keys()].map((i) => i + 1).concat([1001, 1002]);

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}
function summary(xs, unit) {
  return `median ${median(xs).toFixed(2)} ${unit}, range ${Math.min(...xs).toFixed(2)}-${Math.max(...xs).toFixed(2)} ${unit} (${xs.length} runs)`;
}

// Bytes on the wire with gzip accepted, as the server sends them.
function wireBytes(url) {
  return new Promise((resolve, reject) => {
    request(url, {headers: {'Accept-Encoding': 'gzip'}}, (res) => {
      let n = 0;
      res.on('data', (chunk) => { n += chunk.length; });
      res.on('end', () => resolve(n));
    }).on('error', reject).end();
  });
}

async function download(server) {
  const files = ['', 'vexilon.js', 'vexilon.wasm', 'vexilon.data', 'sw.js', 'manifest.webmanifest', 'icon.svg'];
  let total = 0;
  for (const f of files) total += await wireBytes(server.url + f);
  return total;
}

async function firstFrame(browser, server) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 540, height: 960});
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('vexilon-first-frame').length > 0, {timeout: 60000});
    return await page.evaluate(() => performance.getEntriesByName('vexilon-first-frame')[0].startTime);
  } finally {
    await context.close();
  }
}

async function fleetFrames(browser, server) {
  const context = await browser.createBrowserContext();
  try {
    const documents = Object.fromEntries(ships.map((i) => [`how_many_me${i}`, Buffer.from('2').toString('base64')]));
    const page = await openGame(context, server.url, {
      query: 'headless&seed=1&screen=540x960',
      before: {fn: (docs) => { window.Module = {documents: docs}; }, args: [documents]},
    });
    // The ships tab flies the bonus flagships too; the flight of 30 s is in the air by 38 s.
    for (const line of ['advance 1100', 'tap laboratory2', 'advance 36900']) await drive(page, line);
    return await page.evaluate(() => {
      const out = [];
      for (let i = 0; i < 150; ++i) {
        performance.mark('frame-start');
        window.vexilon.driver('advance 33.3334');
        out.push(performance.measure('vexilon-fleet-frame', 'frame-start').duration);
      }
      return out;
    });
  } finally {
    await context.close();
  }
}

const server = await startServer();
const browser = await launchBrowser();
try {
  console.log(`download (compressed): ${((await download(server)) / 1e6).toFixed(2)} MB`);
  const loads = [];
  for (let i = 0; i < runs; ++i) loads.push(await firstFrame(browser, server));
  console.log(`page load to first frame: ${summary(loads, 'ms')}`);
  const medians = [], p95s = [];
  for (let i = 0; i < runs; ++i) {
    const frames = (await fleetFrames(browser, server)).sort((a, b) => a - b);
    medians.push(median(frames));
    p95s.push(frames[Math.floor(frames.length * 0.95)]);
  }
  console.log(`fleet frame, two of every ship: ${summary(medians, 'ms')}; p95 ${summary(p95s, 'ms')}`);
} finally {
  await browser.close();
  await server.stop();
}
