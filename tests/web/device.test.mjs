// What a phone's browser gives the game: several fingers at once, a page that turns, sound
// that starts with the first touch, and the game again with no network after the first visit.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {browserFixture, drive, openGame} from '../../web/test/browser.mjs';

const fixture = browserFixture();
const url = () => fixture.server.url;
const withContext = (fn) => fixture.withContext(fn);

function touch(page, type, points) {
  return page._client().send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

test('two fingers down at once are two touches', async () => {
  await withContext(async (context) => {
    const page = await openGame(context, url(), {query: 'headless&seed=1&screen=540x960'});
    await drive(page, 'advance 1000');
    const fingers = [{x: 100, y: 700, id: 1}, {x: 420, y: 760, id: 2}];
    await touch(page, 'touchStart', fingers);
    assert.equal((await drive(page, 'get global.touches_down')).value, 2);
    await touch(page, 'touchEnd', []);
    assert.equal((await drive(page, 'get global.touches_down')).value, 0);
  });
});

test('the canvas takes the page\'s shape when it turns', async () => {
  await withContext(async (context) => {
    const page = await openGame(context, url(), {width: 540, height: 960});
    const size = () => page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
    await page.waitForFunction(() => window.vexilon.frames() > 3);
    assert.deepEqual(await size(), [540, 960]);
    await page.setViewport({width: 960, height: 540, deviceScaleFactor: 1});
    await page.waitForFunction(() => document.querySelector('canvas').width === 960, {timeout: 10000});
    assert.deepEqual(await size(), [960, 540]);
    // A large page keeps about the game's own number of pixels to draw.
    await page.setViewport({width: 1920, height: 1080, deviceScaleFactor: 1});
    await page.waitForFunction(() => document.querySelector('canvas').width === 960, {timeout: 10000});
    assert.deepEqual(await size(), [960, 540]);
  });
});

test('sound starts with the first touch', async () => {
  await withContext(async (context) => {
    const page = await openGame(context, url());
    await page.waitForFunction(() => window.Module.SDL2 && window.Module.SDL2.audioContext);
    // A phone's browser holds sound until a touch; headless chromium does not, so it is held
    // here as a phone would.
    await page.evaluate(() => window.Module.SDL2.audioContext.suspend());
    assert.equal(await page.evaluate(() => window.Module.SDL2.audioContext.state), 'suspended');
    await page.mouse.click(270, 480);
    await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', {timeout: 10000});
  });
});

test('after the first visit the game starts with no network', async () => {
  await withContext(async (context) => {
    const page = await openGame(context, url());
    await page.waitForFunction(async () => {
      const ready = await navigator.serviceWorker.ready;
      return ready.active && ready.active.state === 'activated';
    }, {timeout: 30000});
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForFunction(() => window.vexilon !== undefined && window.vexilon.frames() > 3, {timeout: 30000});
    await page.setOfflineMode(false);
  });
});
