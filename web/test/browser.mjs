// The pieces every browser test and benchmark shares: the system's chromium through
// puppeteer-core, the real vexilon-server serving the browser build, and the game's page.
//
// Settings come from the environment (scripts/test-web sets them):
//   VEXILON_WEB_DIR   the folder of the browser build (build-web/bin)
//   VEXILON_SERVER    the vexilon-server program
//   VEXILON_CHROMIUM  the browser (default: chromium found on PATH)
import {spawn, execFileSync} from 'node:child_process';
import {after, before} from 'node:test';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';

export function chromiumPath() {
  if (process.env.VEXILON_CHROMIUM) return process.env.VEXILON_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {}
  }
  return null;
}

// A fresh browser with its own empty profile. The flags keep it off the network (this machine
// has none) and quiet; as root it cannot start without --no-sandbox.
export async function launchBrowser() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH (set VEXILON_CHROMIUM)');
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath, headless: true, args, dumpio: !!process.env.VEXILON_BROWSER_LOG});
}

// Whether a browser starts here at all; the test step is skipped only when it cannot.
export async function browserStarts() {
  try {
    const browser = await launchBrowser();
    await browser.close();
    return true;
  } catch (e) {
    return e.message;
  }
}

// `vexilon-server --web DIR` on a free loopback port with a fresh SQLite file.
export async function startServer(webDir = process.env.VEXILON_WEB_DIR) {
  const exe = process.env.VEXILON_SERVER;
  if (!exe || !webDir) throw new Error('VEXILON_SERVER and VEXILON_WEB_DIR must be set');
  const dir = mkdtempSync(join(tmpdir(), 'vexilon-web-'));
  const child = spawn(exe, ['--listen', '127.0.0.1:0', '--db', `sqlite:${join(dir, 'server.db')}`,
                            '--web', webDir, '--access-log', 'off'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  // However this process ends, the server ends with it.
  const end = () => child.kill('SIGTERM');
  process.on('exit', end);
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /listening on (\S+)/.exec(seen);
      if (m) resolve(`http://${m[1]}/`);
    });
    child.on('exit', (code) => reject(new Error(`vexilon-server exited with ${code}`)));
  });
  return {
    url,
    async stop() {
      process.off('exit', end);
      child.kill('SIGTERM');
      await new Promise((resolve) => child.once('exit', resolve));
      rmSync(dir, {recursive: true, force: true});
    },
  };
}

// For a test file: one server (of webDir) and one browser for all its tests, and a fresh
// profile (empty IndexedDB and local storage) for each test that asks withContext for one.
export function browserFixture(webDir) {
  const fixture = {
    async withContext(fn) {
      const context = await fixture.browser.createBrowserContext();
      try {
        return await fn(context);
      } finally {
        await context.close();
      }
    },
  };
  before(async () => {
    fixture.server = await startServer(webDir);
    fixture.browser = await launchBrowser();
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.stop();
  });
  return fixture;
}

// The game's page at url with the query (e.g. 'headless&seed=1&screen=540x960'), once its
// game has started. `before` runs in the page before anything of it (Module presets).
export async function openGame(context, url, {query = '', width = 540, height = 960, before} = {}) {
  const page = await context.newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  if (before) await page.evaluateOnNewDocument(before.fn, ...(before.args || []));
  await page.goto(url + (query ? `?${query}` : ''));
  await waitForGame(page);
  return page;
}

export async function waitForGame(page) {
  await page.waitForFunction(() => window.vexilon !== undefined, {timeout: 60000});
}

// One driver line, its answer.
export function drive(page, line) {
  return page.evaluate((l) => window.vexilon.driver(l), line);
}

// What the canvas shows now, as the browser composites it, in PNG.
export async function canvasPng(page) {
  const canvas = await page.$('canvas');
  return canvas.screenshot({type: 'png'});
}
