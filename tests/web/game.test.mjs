// The browser build in the system's chromium, served by the real vexilon-server --web: the page
// and its files, frames on the real clock, touches from the browser's own pointer events,
// purchases, documents kept across a reload, and the canvas against the headless rasteriser.
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {browserFixture, canvasPng, drive, openGame} from '../../web/test/browser.mjs';
import {comparePngs} from '../../web/test/png.mjs';

const driverQuery = 'headless&seed=1&wall-clock=1700000000&date=2025-06-01&locale=en_US&screen=540x960';

const fixture = browserFixture();
const url = () => fixture.server.url;
const withContext = (fn) => fixture.withContext(fn);

// A press and release of the browser's own pointer at a display object's centre (the canvas
// is drawn 1:1 at the top left, so content pixels are page pixels).
async function pointerTap(page, name) {
  const found = await drive(page, `find ${name}`);
  assert.equal(found.exists, true, `${name} is on the screen`);
  await page.mouse.click(found.x, found.y);
  return found;
}

describe('the page from vexilon-server --web', () => {
  test('serves its files with their types, compressed and revalidated', async () => {
    const cases = [
      ['', 'text/html; charset=utf-8'],
      ['vexilon.js', 'text/javascript; charset=utf-8'],
      ['vexilon.wasm', 'application/wasm'],
      ['vexilon.data', 'application/octet-stream'],
      ['sw.js', 'text/javascript; charset=utf-8'],
      ['manifest.webmanifest', 'application/manifest+json'],
    ];
    for (const [path, type] of cases) {
      const res = await fetch(url() + path, {headers: {'Accept-Encoding': 'gzip'}});
      assert.equal(res.status, 200, path);
      assert.equal(res.headers.get('content-type'), type, path);
      assert.equal(res.headers.get('cache-control'), 'no-cache', path);
      const again = await fetch(url() + path, {headers: {'If-None-Match': res.headers.get('etag'),
                                                             'Accept-Encoding': 'gzip'}});
      assert.equal(again.status, 304, path);
    }
    const wasm = await fetch(url() + 'vexilon.wasm', {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(wasm.headers.get('content-encoding'), 'gzip');
    // The endpoints are still there beside the files, and a file is not an endpoint.
    assert.equal((await fetch(url() + 'health')).status, 200);
    assert.equal((await fetch(url() + 'index.html', {method: 'POST'})).status, 404);
    assert.equal((await fetch(url() + '../runtime/web/page.cpp')).status, 404);
  });

  test('starts the game and runs frames on the real clock', async () => {
    await withContext(async (context) => {
      const page = await openGame(context, url());
      await page.waitForFunction(() => window.vexilon.frames() > 10, {timeout: 20000});
      const kind = await page.evaluate(() => window.vexilon.presenter());
      assert.ok(['webgl2', '2d'].includes(kind), kind);
      assert.deepEqual(page.consoleLines.filter((l) => l.startsWith('pageerror')), []);
    });
  });
});

describe('the game in the page, on the simulated clock', () => {
  test('a pointer tap on the flagship earns energy', async () => {
    await withContext(async (context) => {
      const page = await openGame(context, url(), {query: driverQuery});
      await drive(page, 'advance 2000');
      assert.equal((await drive(page, 'get main.energyNumber')).value, 0);
      await pointerTap(page, 'flagship');
      await drive(page, 'advance 100');
      assert.ok((await drive(page, 'get main.energyNumber')).value > 0);
    });
  });

  test('buying a ship with a pointer tap on its card', async () => {
    await withContext(async (context) => {
      const page = await openGame(context, url(), {query: driverQuery});
      await drive(page, 'advance 1500');
      await pointerTap(page, 'laboratory2');  // the ships tab
      await drive(page, 'advance 1500');
      await drive(page, 'set main.energyNumber 1000');
      await pointerTap(page, 'ship/1/buy');
      await drive(page, 'advance 100');
      assert.equal((await drive(page, 'get main.t_ships[1]')).value, 1);
      assert.equal((await drive(page, 'get doc.price1')).value, '7');
      assert.ok((await drive(page, 'get main.energyNumber')).value < 1000);
    });
  });

  test('documents survive a reload of the page', async () => {
    await withContext(async (context) => {
      const page = await openGame(context, url(), {query: driverQuery});
      await drive(page, 'advance 1000');
      await drive(page, 'set main.energyNumber 123456');
      await drive(page, 'suspend');  // the game saves as it goes to the background
      await page.evaluate(() => window.vexilon.documentsSaved());
      assert.equal((await drive(page, 'get doc.energyNumber')).value, '123456');
      await page.reload();
      await page.waitForFunction(() => window.vexilon !== undefined);
      assert.equal((await drive(page, 'get doc.energyNumber')).value, '123456');
      assert.equal((await drive(page, 'get main.energyNumber')).value, 123456);
    });
  });

  test('the canvas shows what the headless rasteriser draws', async () => {
    const game = process.env.VEXILON_GAME;
    assert.ok(game, 'VEXILON_GAME names the native vexilon');
    const scratch = mkdtempSync(join(tmpdir(), 'vexilon-shot-'));
    try {
      const script = 'advance 2500\ntap flagship\nadvance 400\n';
      const shot = join(scratch, 'native.png');
      execFileSync(game, ['--headless', '--data', join(scratch, 'docs'), '--assets', process.env.VEXILON_WEB_ASSETS,
                          '--seed', '1', '--wall-clock', '1700000000', '--date', '2025-06-01',
                          '--locale', 'en_US', '--screen', '540x960'],
                   {input: `${script}screenshot ${shot}\n`, stdio: ['pipe', 'ignore', 'ignore']});
      await withContext(async (context) => {
        const page = await openGame(context, url(), {query: driverQuery});
        for (const line of script.trim().split('\n')) await drive(page, line);
        const diff = await comparePngs(page, await canvasPng(page), readFileSync(shot));
        assert.equal(diff.width, 540);
        assert.equal(diff.height, 960);
        // The two decode JPEG with different libraries (stb_image, libjpeg), which moves faint
        // stars of the background by a few levels, and their FreeType builds may round a
        // caption's width a pixel apart; anything drawn wrong differs far more.
        const seen = `${(diff.differing * 100).toFixed(3)} % of pixels differ, mean ${diff.meanDelta.toFixed(3)}`;
        console.log(seen);
        assert.ok(diff.differing < 0.01, seen);
        assert.ok(diff.meanDelta < 1, seen);
      });
    } finally {
      rmSync(scratch, {recursive: true, force: true});
    }
  });
});
