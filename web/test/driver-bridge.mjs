#!/usr/bin/env node
// Stands in for `vexilon --headless`: the same options and the same command lines on stdin,
// one JSON answer a line on stdout, answered by the game in the system's chromium. The driver
// scenario tests run through it unchanged (VX_HEADLESS_PROGRAM, tests/support/driver_process.h).
//
// --data DIR is handed to the page as its documents and written back when the run ends;
// --settings FILE as the page's settings file; the other options become the page's address.
// A `screenshot FILE` is taken in the page and copied to FILE. The page comes from the server
// at VEXILON_WEB_URL, or from a vexilon-server --web started for this run.
import {existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {homedir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';
import {drive, launchBrowser, openGame, startServer} from './browser.mjs';

const valueOptions = {'--data': 1, '--settings': 1, '--assets': 1, '--seed': 1, '--locale': 1,
                      '--screen': 1, '--inches': 2, '--platform': 1, '--wall-clock': 1, '--date': 1,
                      '--renderer': 1};
const pageOptions = ['--seed', '--locale', '--screen', '--platform', '--wall-clock', '--date'];

function parse(argv) {
  const o = {};
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    if (name === '--headless' || name === '--simulator') continue;
    const n = valueOptions[name];
    if (!n || i + n >= argv.length) throw new Error(`unknown option or missing value: ${name}`);
    o[name] = argv.slice(i + 1, i + 1 + n);
    i += n;
  }
  return o;
}

function readDocuments(dir) {
  const docs = {};
  if (!dir || !existsSync(dir)) return docs;
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isFile()) docs[name] = readFileSync(path).toString('base64');
  }
  return docs;
}

// The documents as the page left them: written, and removed where the game removed them.
function writeDocuments(dir, docs) {
  mkdirSync(dir, {recursive: true});
  for (const name of readdirSync(dir)) if (!(name in docs)) rmSync(join(dir, name), {force: true});
  for (const [name, content] of Object.entries(docs)) writeFileSync(join(dir, name), Buffer.from(content, 'base64'));
}

// As the game reads them: the --settings file (missing reads as malformed), else the config
// directory's settings.json, else the defaults.
function settingsText(o) {
  if (o['--settings']) return existsSync(o['--settings'][0]) ? readFileSync(o['--settings'][0], 'utf8') : '';
  const config = process.env.XDG_CONFIG_HOME?.startsWith('/') ? process.env.XDG_CONFIG_HOME : join(homedir(), '.config');
  const file = join(config, 'vexilon', 'settings.json');
  return existsSync(file) ? readFileSync(file, 'utf8') : '{}';
}

function query(o) {
  const q = ['headless'];
  for (const name of pageOptions) if (o[name]) q.push(`${name.slice(2)}=${encodeURIComponent(o[name][0])}`);
  if (o['--inches']) q.push(`inches=${o['--inches'].join('x')}`);
  return q.join('&');
}

async function main() {
  const o = parse(process.argv.slice(2));
  const server = process.env.VEXILON_WEB_URL ? null : await startServer();
  const url = process.env.VEXILON_WEB_URL || server.url;
  const browser = await launchBrowser();
  let shots = 0;
  try {
    const page = await openGame(browser, url, {
      query: query(o),
      before: {fn: (docs, settings) => { window.Module = Object.assign(window.Module || {}, {documents: docs, settingsText: settings}); },
               args: [readDocuments(o['--data']?.[0]), settingsText(o)]},
    });
    page.on('console', (m) => process.stderr.write(`${m.text()}\n`));
    const lines = createInterface({input: process.stdin, crlfDelay: Infinity});
    for await (const line of lines) {
      const shot = /^screenshot (.+)$/.exec(line);
      const inPage = shot ? `/vexilon/shot-${++shots}.png` : null;
      const answer = await drive(page, shot ? `screenshot ${inPage}` : line);
      if (shot && answer.ok) {
        const bytes = await page.evaluate((p) => Array.from(window.vexilon.readFile(p)), inPage);
        writeFileSync(shot[1], Buffer.from(bytes));
      }
      process.stdout.write(`${JSON.stringify(answer)}\n`);
      if (line.trim() === 'quit') break;
    }
    if (o['--data']) writeDocuments(o['--data'][0], await page.evaluate(() => window.vexilon.documents()));
  } finally {
    await browser.close();
    await server?.stop();
  }
}

main().catch((e) => {
  process.stderr.write(`driver-bridge: ${e.stack || e}\n`);
  process.exit(1);
});
